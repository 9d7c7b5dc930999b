#pragma once

#include "app/main_window.h"
#include "browser/dir_list.h"
#include "browser/file_list.h"
#include "support/fake_engine.h"
#include "support/fake_platform.h"

#include <QDir>
#include <QFile>
#include <QListWidgetItem>
#include <QTemporaryDir>

#include <memory>

// A main window on the fake engine and platform, with a folder of empty "*.mp3" files that the
// browser can be pointed at.
struct WindowFixture
{
    FakeEngine engine;
    FakePlatform fake;
    QTemporaryDir dir;
    std::unique_ptr<frmMP3main> w;

    explicit WindowFixture(const QStringList &files = {})
    {
        for (const QString &name : files) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
        }
        w = std::make_unique<frmMP3main>(&engine, fake.platform());
    }

    QString folder() const { return QDir(dir.path()).absolutePath(); }
    QString path(const QString &name) const { return folder() + QLatin1Char('/') + name; }

    // Shows the temporary folder in the browser.
    void browse()
    {
        w->Dir1->setPath(folder());
        w->File1->setPath(folder());
    }

    // Makes names the selection of the file list, the first one current.
    void select(const QStringList &names)
    {
        w->File1->clearSelection();
        bool first = true;
        for (const QString &name : names) {
            const auto found = w->File1->findItems(name, Qt::MatchExactly);
            if (found.isEmpty())
                continue;
            if (first)
                w->File1->setCurrentItem(found.first());
            found.first()->setSelected(true);
            first = false;
        }
    }
};
