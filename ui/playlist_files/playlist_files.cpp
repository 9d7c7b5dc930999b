#include "ui/playlist_files/playlist_files.h"

#include "ui/window_context.h"
#include "core/names/names.h"
#include "core/paths/paths.h"
#include "core/names/step_error.h"
#include "engine/media_engine.h"
#include "platform/folder_worker.h"
#include "platform/message_boxes.h"
#include "platform/platform.h"
#include "core/paths/path_rules.h"
#include "core/playlist/playlist_model.h"
#include "core/m3u/m3u.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {
// Empty or spaces only: the dialogs' answer that names no file.
bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

// A dialog listing such a folder reads files that never end (/proc/kmsg) or block (/dev).
bool inPseudoFileSystem(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    for (const QLatin1String root : {QLatin1String("/proc"), QLatin1String("/sys"), QLatin1String("/dev")}) {
        if (clean == root || clean.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

// Qt's dialogs show a name that is no UTF-8 with U+FFFD for its bad bytes and answer with that
// text, which names no file. The one file of the folder shown so is the one chosen; nullopt when
// several are (the text does not say which).
std::optional<QString> fileShownAs(const QString &path)
{
    if (!path.contains(QChar::ReplacementCharacter) || paths::exists(path))
        return path;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString shown = info.fileName();
    std::optional<QString> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(paths::toFs(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const QString name = paths::fromFs(it->path().filename().native());
        if (!paths::hasEscapes(name) || paths::display(name) != shown)
            continue;
        if (found)
            return std::nullopt;
        found = QDir(folder).filePath(name);
    }
    return found ? found : path;
}
} // namespace

PlaylistFiles::PlaylistFiles(WindowContext &context, const PlaylistFilesControls &controls, QObject *parent)
    : QObject(parent)
    , m_ctx(context)
    , m_ui(controls)
{
    // Each is one action shared by both popup menus.
    connect(m_ui.mnuOpen, &QAction::triggered, this, &PlaylistFiles::OpenPlaylist);
    connect(m_ui.mnuSave, &QAction::triggered, this, &PlaylistFiles::SavePlaylist);
    m_patience.setSingleShot(true);
    m_patience.setInterval(kPatience);
    connect(&m_patience, &QTimer::timeout, this, &PlaylistFiles::noAnswer);
}

PlaylistFiles::~PlaylistFiles() = default;

FileDialogRequest PlaylistFiles::dialogRequest() const
{
    const Platform &platform = m_ctx.platform();
    FileDialogRequest r;
    const QString rememberedDir = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath();
    if (!rememberedDir.isEmpty() && !inPseudoFileSystem(rememberedDir)) {
        r.initialDir = rememberedDir;
        r.fileName = m_fileName;
    } else {
        r.initialDir = platform.executableDirWritable ? platform.executableDir : platform.musicDir;
    }
    r.filter = tr("Playlist (*.m3u *.m3u8)");
    return r;
}

std::optional<QString> PlaylistFiles::takeChoice(const std::optional<QString> &answer)
{
    if (!answer || isBlank(*answer))
        return std::nullopt;
    m_fileName = *answer;
    return answer;
}

void PlaylistFiles::OpenPlaylist()
{
    const auto chosen = takeChoice(m_ctx.platform().dialogs->openFile(dialogRequest()));
    if (!chosen)
        return;
    // Several files are shown as the name chosen: none is opened (the load reports it).
    loadFrom(fileShownAs(*chosen).value_or(QString()), false);
}

void PlaylistFiles::LoadPlaylistFromPath()
{
    loadFrom(m_ctx.pendingPath(), true);
    m_ctx.setPendingPath(QString());
}

void PlaylistFiles::loadFrom(const QString &path, bool fromPending)
{
    PlaylistModel *list = m_ui.playlist;
    // Emptied before the file is read: a file that cannot be read leaves an empty playlist.
    if (list->count() > 0)
        list->clear();
    const quint64 serial = ++m_serial;
    m_pending = serial;
    m_pendingFromPending = fromPending;
    auto answer = std::make_shared<WorkerAnswer<std::optional<QStringList>>>();
    runOnWorker(
        m_ctx.platform().folders, [answer, path] { answer->set(m3u::readFile(path)); }, this,
        [this, serial, answer] {
            if (const auto items = answer->waitFor(std::chrono::milliseconds(0)))
                fileRead(serial, *items);
        });
    // A file that is there at once loads at once, as if read here.
    if (const auto items = answer->waitFor(kBriefWait)) {
        fileRead(serial, *items);
        return;
    }
    m_ctx.setBusy(true);
    m_patience.start();
}

void PlaylistFiles::fileRead(quint64 serial, const std::optional<QStringList> &items)
{
    if (serial != m_pending)
        return; // overtaken by a newer load, or given up on
    m_pending = 0;
    const bool waited = m_patience.isActive();
    m_patience.stop();
    if (m_ui.playlist->count() > 0) {
        // Tracks were added while the file was read: the user's newer choice stands.
        if (waited)
            m_ctx.setBusy(false);
        return;
    }
    // At start-up or after a drop the cursor is busy; it stays so only while the engine opens a
    // track. A load that had to wait for its file set it busy too.
    if (loadItems(items) != LoadResult::Playing && (m_pendingFromPending || waited))
        m_ctx.setBusy(false);
}

void PlaylistFiles::noAnswer()
{
    if (!m_pending)
        return;
    m_pending = 0; // the file, when it comes, is dropped
    fail();
    m_ctx.setBusy(false);
}

PlaylistFiles::LoadResult PlaylistFiles::fail()
{
    m_ctx.platform().messages->show(tr("Error Opening Playlist!"), MessageBoxes::Icon::Exclamation,
                                    kProgramName);
    return LoadResult::Failed;
}

PlaylistFiles::LoadResult PlaylistFiles::loadItems(const std::optional<QStringList> &items)
{
    PlaylistModel *list = m_ui.playlist;
    if (!items)
        return fail();
    list->append(*items);
    setSaveEnabled(true);
    m_ctx.setClearEnabled(true);

    LoadResult result = LoadResult::NothingToPlay;
    if (!items->isEmpty()) {
        list->setCurrentIndex(0);
        const QString track = list->currentText();
        try {
            m_ctx.ShowTrackTitle(track);
        } catch (const StepError &) {
            return fail();
        }
        m_ctx.engine()->SetFileName(track);
        result = LoadResult::Playing;
    }
    if (!m_ctx.playlistPanelOpen())
        m_ctx.ShowPlaylistPanel();
    return result;
}

void PlaylistFiles::setSaveEnabled(bool on)
{
    // One action serves both menus; both names are set all the same.
    m_ui.mnuSave->setEnabled(on);
    m_ui.mnuSaveFromPlaylist->setEnabled(on);
}

void PlaylistFiles::SavePlaylist()
{
    const auto chosen = takeChoice(m_ctx.platform().dialogs->saveFile(dialogRequest()));
    if (!chosen)
        return;
    QString path = *chosen;
    if (!isPlaylistPath(path))
        path += QStringLiteral(".m3u");
    const std::optional<QString> shown = fileShownAs(path);
    if (!shown) {
        // Written under none of them: the user chose one, and which is not known.
        m_ctx.platform().messages->show(tr("Error Saving Playlist!"), MessageBoxes::Icon::Exclamation, kProgramName);
        return;
    }
    path = *shown;

    // Written beside the old file and renamed over it, so a failed save leaves the old one whole.
    std::unique_ptr<QSaveFile> file =
        m_saveFileFactory ? m_saveFileFactory(path) : std::make_unique<QSaveFile>(path);
    if (!m3u::save(*file, m_ui.playlist->items())) {
        m_ctx.platform().messages->show(tr("Error Saving Playlist!"),
                                     MessageBoxes::Icon::Exclamation, kProgramName);
        return;
    }
    m_ctx.platform().messages->show(tr("Save Playlist Completed!"),
                                 MessageBoxes::Icon::Information, kProgramName);
}
