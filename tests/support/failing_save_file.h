#pragma once

#include <QSaveFile>

// A save file whose write stops half-way with an error, as on a full disk.
class FailingSaveFile : public QSaveFile
{
public:
    using QSaveFile::QSaveFile;
    qint64 bytesWrittenBeforeFailure = 0;

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 half = len / 2;
        if (half > 0)
            bytesWrittenBeforeFailure += QSaveFile::writeData(data, half);
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
};
