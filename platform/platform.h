#pragma once

#include <QString>

class BusyCursor;
class Drives;
class FileDialogs;
class FolderWorker;
class InstanceLock;
class MessageBoxes;
class ModalRunner;
class PopupMenus;
class ProgramStarter;
class SettingsStore;
class SystemInfoSource;

// The system services the windows use. Each member is owned elsewhere (QtPlatform, or a test's
// FakePlatform) and outlives the windows.
struct Platform
{
    MessageBoxes *messages = nullptr;
    FileDialogs *dialogs = nullptr;
    PopupMenus *popups = nullptr;
    SettingsStore *settings = nullptr;
    InstanceLock *instance = nullptr;
    BusyCursor *cursor = nullptr;
    ProgramStarter *starter = nullptr;
    ModalRunner *modal = nullptr;
    Drives *drives = nullptr;
    FolderWorker *folders = nullptr; // listings and playlist reads, off the window's thread
    SystemInfoSource *sysInfo = nullptr;
    QString executableDir; // where the file dialogs start
    // Installed, the program's folder takes no file of the user's: the dialogs start in the
    // user's music folder instead.
    bool executableDirWritable = true;
    QString musicDir;
};
