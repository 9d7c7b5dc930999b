#pragma once

#include "ui/playlist_files/playlist_files_controls.h"
#include "platform/file_dialogs.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSaveFile;
class WindowContext;

// Opening, loading and saving .m3u playlist files from the window.
class PlaylistFiles : public QObject
{
    Q_OBJECT
public:
    PlaylistFiles(WindowContext &context, const PlaylistFilesControls &controls, QObject *parent = nullptr);
    ~PlaylistFiles() override;

    void OpenPlaylist();
    void LoadPlaylistFromPath();
    void SavePlaylist();
    // Both "Save Playlist" items; the other components switch them through this.
    void setSaveEnabled(bool on);

    // How long the window waits for a playlist file before it goes on and takes the file when it
    // comes; and how long a file may take before it counts as one that cannot be read.
    static constexpr std::chrono::milliseconds kBriefWait{30};
    static constexpr std::chrono::milliseconds kPatience{2000};
    // Whether a playlist file is being read.
    bool reading() const { return m_pending != 0; }
    // For tests: the timer that gives up on a file.
    QTimer *patience() { return &m_patience; }

    // The name both dialogs start with: the last one chosen in either, empty at first.
    QString FileName() const { return m_fileName; }

    // Lets a test hand in a file that fails part-way through a save.
    using SaveFileFactory = std::function<std::unique_ptr<QSaveFile>(const QString &path)>;
    void setSaveFileFactory(SaveFileFactory factory) { m_saveFileFactory = std::move(factory); }

private:
    enum class LoadResult { Failed, NothingToPlay, Playing };
    // Reads the file off the window's thread; the rest of the load follows when it has come, unless
    // a newer load was asked for or the playlist was filled meanwhile. fromPending: the start-up's
    // or a drop's load, whose busy cursor stays only while the engine opens a track.
    void loadFrom(const QString &path, bool fromPending);
    void fileRead(quint64 serial, const std::optional<QStringList> &items);
    void noAnswer();
    LoadResult loadItems(const std::optional<QStringList> &items);
    LoadResult fail();
    FileDialogRequest dialogRequest() const;
    // The dialog's answer, remembered; nullopt for a cancel or a blank name.
    std::optional<QString> takeChoice(const std::optional<QString> &answer);

    WindowContext &m_ctx;
    const PlaylistFilesControls m_ui;
    QString m_fileName;
    SaveFileFactory m_saveFileFactory;
    quint64 m_serial = 0;  // of the latest read asked for
    quint64 m_pending = 0; // of the read under way; 0 for none
    bool m_pendingFromPending = false;
    QTimer m_patience;
};
