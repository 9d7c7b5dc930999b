#include "browser/browser.h"

#include "app/main_window.h"
#include "browser/dir_list.h"
#include "browser/file_list.h"

#include <QDir>

Browser::Browser(frmMP3main *window)
    : QObject(window)
    , w(window)
{
    connect(w->Dir1, &DirList::Change, this, [this] { w->File1->setPath(w->Dir1->Path()); });
    w->Dir1->setPath(QDir::currentPath());
}
