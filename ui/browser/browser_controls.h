#pragma once

class DirList;
class DriveList;
class FileList;
class QAction;
class QMenu;

// What the browser owns: the three lists and the file-options popup, with the items of that popup
// it switches as the file list's selection allows.
struct BrowserControls
{
    DriveList *Drive1 = nullptr;     // the drives
    DirList *Dir1 = nullptr;         // the folders
    FileList *File1 = nullptr;       // the "*.mp3" files of Dir1's folder
    QMenu *mnuFileOptions = nullptr; // right click on the lists or the title strip
    QAction *mnuRefresh = nullptr;   // reads the file list's folder again
    QAction *mnuPlay = nullptr;      // enabled while a file is chosen; the player plays it
    QAction *mnuAdd = nullptr;       // enabled while a file is chosen; the player adds it
};
