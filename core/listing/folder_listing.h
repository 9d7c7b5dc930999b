#pragma once

#include <QString>
#include <QStringList>

// Reading folders for the browser. Each listing is one pass over the folder's entries; an entry's
// type comes from the directory itself, so only links and file systems that do not report types
// cost a stat. Hidden entries (a leading dot) are left out; names come back in the user's locale
// order.
namespace folders {

// The subfolders of folder (links to folders included). False, with the system's reason in
// error, when the folder cannot be read.
bool listSubfolders(const QString &folder, QStringList *names, QString *error);

// The files of folder whose names end in ".mp3" in any letter case.
bool listMp3Files(const QString &folder, QStringList *names, QString *error);

// One visit of a folder: its subfolders and its tracks, or why it could not be read.
struct FolderView
{
    bool ok = false;
    QString error; // the system's reason when not ok
    QString folder;
    QStringList subfolders;
    QStringList files;
};

// Reads folder's tracks, and its subfolders too when withSubfolders.
FolderView readFolder(const QString &folder, bool withSubfolders);

// Sorts names as the user's locale orders text.
void sortLocaleAware(QStringList &names);

// An absolute, clean form of path: no trailing separator except on the root.
QString normalFolder(const QString &path);

// The folders from the file system's root down to folder itself: "/", "/home", "/home/me".
QStringList ancestorsOf(const QString &folder);

// The name a folder shows under in the folder list: its last component, or the root itself.
QString folderName(const QString &folder);

// The longest of roots that contains folder ("/" when none does).
QString driveRootOf(const QString &folder, const QStringList &roots);

} // namespace folders
