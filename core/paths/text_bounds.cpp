#include "core/paths/text_bounds.h"

#include "core/paths/paths.h"

#include <algorithm>
#include <climits>

qsizetype pathLimitBytes()
{
#ifdef PATH_MAX
    return PATH_MAX; // counts the terminating NUL
#else
    return 32767; // Windows' long paths
#endif
}

bool canNameFile(const QString &text)
{
    if (text.contains(QChar(0)))
        return false;
    // A UTF-16 unit never takes more than three bytes in the system encoding.
    if (text.size() * 3 < pathLimitBytes())
        return true;
    return text.size() < pathLimitBytes() && paths::encode(text).size() < pathLimitBytes();
}

QString elideForDisplay(const QString &text, qsizetype maxChars)
{
    if (text.size() <= maxChars)
        return text;
    const qsizetype keep = std::max<qsizetype>(maxChars - 1, 0);
    qsizetype head = keep / 2;
    qsizetype tailStart = text.size() - (keep - head);
    // Never split a surrogate pair.
    if (head > 0 && text.at(head - 1).isHighSurrogate())
        --head;
    if (tailStart < text.size() && text.at(tailStart).isLowSurrogate())
        ++tailStart;
    return text.left(head) + QChar(0x2026) + text.mid(tailStart);
}
