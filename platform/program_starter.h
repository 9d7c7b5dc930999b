#pragma once

#include <QString>

class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;
    // Starts a command line without waiting and without a shell. False, with a reason, when the
    // program could not be started.
    virtual bool start(const QString &commandLine, QString *error) = 0;
};
