#include "playlist/playlist_panel.h"

#include "app/main_window.h"
#include "playlist/playlist_model.h"

#include <QAction>
#include <QCoreApplication>
#include <QListView>
#include <QPushButton>

PlaylistPanel::PlaylistPanel(frmMP3main *window)
    : QObject(window)
    , w(window)
{
    connect(w->cmdPlaylist, &QPushButton::clicked, this, [this] {
        if (isOpen())
            HidePlaylistPanel();
        else
            ShowPlaylistPanel();
    });
    connect(w->mnuClear, &QAction::triggered, this, &PlaylistPanel::ClearPlaylist);
    connect(w->mnuAdd, &QAction::triggered, w, &frmMP3main::AddToPlaylist);
}

bool PlaylistPanel::isOpen() const
{
    return !w->lstPlaylist->isHidden();
}

void PlaylistPanel::ShowPlaylistPanel()
{
    w->cmdPlaylist->setEnabled(false);
    w->lstPlaylist->setVisible(true);
    const int target = w->heightTwips() + 1230;
    for (int h = w->heightTwips(); h <= target; h += 30) {
        w->setHeightTwips(h);
        QCoreApplication::processEvents();
    }
    w->cmdPlaylist->setText(QStringLiteral("Hide Playlist"));
    w->cmdPlaylist->setEnabled(true);
}

void PlaylistPanel::HidePlaylistPanel()
{
    w->cmdPlaylist->setEnabled(false);
    const int target = w->heightTwips() - 1230;
    for (int h = w->heightTwips(); h >= target; h -= 30) {
        w->setHeightTwips(h);
        QCoreApplication::processEvents();
    }
    w->lstPlaylist->setVisible(false);
    w->cmdPlaylist->setText(QStringLiteral("View Playlist"));
    w->cmdPlaylist->setEnabled(true);
}

void PlaylistPanel::ClearPlaylist()
{
    w->playlist->clear();
    w->mnuSave->setEnabled(false);
    w->mnuClear->setEnabled(false);
}

void PlaylistPanel::UpdatePlaylistMenus()
{
    w->mnuClear->setEnabled(w->playlist->count() > 0);
}
