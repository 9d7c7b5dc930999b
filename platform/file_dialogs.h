#pragma once

#include <QString>

#include <optional>

struct FileDialogRequest
{
    QString initialDir;
    QString fileName; // the name shown at first; may hold a folder
    QString filter;   // Qt filter text, e.g. "Playlist (*.m3u)"
};

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // std::nullopt when the user cancelled.
    virtual std::optional<QString> openFile(const FileDialogRequest &request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest &request) = 0;
};
