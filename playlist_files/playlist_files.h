#pragma once

#include "app/main_controls.h"
#include "platform/file_dialogs.h"

#include <QObject>
#include <QString>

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
    PlaylistFiles(WindowContext &context, const MainControls &controls, QObject *parent = nullptr);
    ~PlaylistFiles() override;

    void OpenPlaylist();
    void LoadPlaylistFromPath();
    void SavePlaylist();

    // The name both dialogs start with: the last one chosen in either, empty at first.
    QString FileName() const { return m_fileName; }

    // Lets a test hand in a file that fails part-way through a save.
    using SaveFileFactory = std::function<std::unique_ptr<QSaveFile>(const QString &path)>;
    void setSaveFileFactory(SaveFileFactory factory) { m_saveFileFactory = std::move(factory); }

private:
    enum class LoadResult { Failed, NothingToPlay, Playing };
    LoadResult loadFrom(const QString &path);
    FileDialogRequest dialogRequest() const;
    // The dialog's answer, remembered; nullopt for a cancel or a blank name.
    std::optional<QString> takeChoice(const std::optional<QString> &answer);

    WindowContext &m_ctx;
    const MainControls m_ui;
    QString m_fileName;
    SaveFileFactory m_saveFileFactory;
};
