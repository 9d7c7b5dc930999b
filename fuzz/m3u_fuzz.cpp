// Random bytes through the .m3u reader, and what it read through the writer and back again.

#include "core/paths/text_bounds.h"
#include "core/m3u/m3u.h"
#include "tests/support/test_files.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const auto encoding : {m3u::Encoding::System, m3u::Encoding::Utf8}) {
        const QStringList items = m3u::parse(bytes, encoding, QStringLiteral("/lists"));
        for (const QString &item : items) {
            if (item.isEmpty() || !canNameFile(item))
                std::abort(); // no line that names no file comes through
        }
        if (m3u::parse(m3u::serialize(items, encoding), encoding, QStringLiteral("/elsewhere")) != items)
            std::abort(); // what was read is written so that it reads back the same
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        if (m3u::read(device, encoding, QStringLiteral("/lists")) != items)
            std::abort();
        // Read a few bytes at a time, as from a pipe, it gives the same.
        TrickleDevice pipe(bytes, 1 + (size > 0 ? data[0] % 7 : 0));
        if (m3u::read(pipe, encoding, QStringLiteral("/lists")) != items)
            std::abort();
    }
    return 0;
}
