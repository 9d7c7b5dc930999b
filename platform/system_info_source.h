#pragma once

#include <QByteArray>
#include <QString>

// One stored value as the system handed it over, before any decoding.
struct RawKeyValue
{
    bool found = false; // false: key or value missing, or access refused
    quint32 type = 0;   // 1 text, 4 32-bit little-endian number, others as stored
    QByteArray data;    // every byte stored, in the system's 8-bit encoding
    QString program;    // ProgramFolder only: the program file the folder holds
};

// Where the system's information program is recorded, and a file test to check it.
class SystemInfoSource
{
public:
    enum class Lookup {
        CommandLine,   // a full command line that starts the program
        ProgramFolder, // the folder that holds the program; `program` names the file
    };

    virtual ~SystemInfoSource() = default;
    virtual RawKeyValue read(Lookup lookup) = 0;
    // True for an existing plain file; folders and hidden files do not count.
    virtual bool fileExists(const QString &path) = 0;
};
