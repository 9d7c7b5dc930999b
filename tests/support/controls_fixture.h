#pragma once

#include "ui/main_controls.h"
#include "ui/browser/dir_list.h"
#include "ui/browser/file_list.h"
#include "core/playlist/playlist_model.h"
#include "ui/playlist/playlist_view.h"
#include "support/fake_engine.h"
#include "support/fake_platform.h"

#include <QDir>
#include <QFile>
#include <QListWidgetItem>
#include <QTemporaryDir>

// What tests of the main window and of its components start from: the fake engine and platform,
// a folder of empty "*.mp3" files the browser can be pointed at, and the window's controls (ui)
// in the widget that holds them (top), both set by the derived fixture.
struct ControlsFixture
{
    FakeEngine engine;
    FakePlatform fake;
    QTemporaryDir dir;
    const MainControls *ui = nullptr;
    QWidget *top = nullptr;

    explicit ControlsFixture(const QStringList &files)
    {
        for (const QString &name : files) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
        }
    }
    ControlsFixture(const ControlsFixture &) = delete;
    ControlsFixture &operator=(const ControlsFixture &) = delete;

    QString folder() const { return QDir(dir.path()).absolutePath(); }
    QString path(const QString &name) const { return folder() + QLatin1Char('/') + name; }

    // Shows the temporary folder in the browser.
    void browse()
    {
        ui->Dir1->setPath(folder());
        ui->File1->setPath(folder());
    }

    // Makes names the selection of the file list, the first one current.
    void select(const QStringList &names)
    {
        ui->File1->clearSelection();
        bool first = true;
        for (const QString &name : names) {
            const auto found = ui->File1->findItems(name, Qt::MatchExactly);
            if (found.isEmpty())
                continue;
            if (first)
                ui->File1->setCurrentItem(found.first());
            found.first()->setSelected(true);
            first = false;
        }
    }
};
