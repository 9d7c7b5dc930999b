#include "app/main_window.h"

#include "ui/browser/browser.h"
#include "core/names/names.h"
#include "core/names/step_error.h"
#include "engine/media_engine.h"
#include "ui/transport/transport_panel.h"
#include "ui/help_about/help_about.h"
#include "mpris/mpris.h"
#include "platform/accessibility.h"
#include "platform/instance_lock.h"
#include "platform/message_boxes.h"
#include "platform/screen_centring.h"
#include "platform/twips.h"
#include "platform/window_close_watch.h"
#include "core/paths/path_rules.h"
#include "ui/playback/playback.h"
#include "ui/player/player.h"
#include "ui/playlist/playlist_panel.h"
#include "ui/playlist_files/playlist_files.h"
#include "ui/title_display/title_display.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>

namespace {
constexpr int kClientWidth = 7080;
constexpr int kClientHeight = 2625;
constexpr int kAboveMiddle = 600;
} // namespace

frmMP3main::frmMP3main(MediaEngine *engine, const Platform &platform, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , WindowContext(engine, platform)
{
    setObjectName(QStringLiteral("frmMP3main"));
    setWindowTitle(kProgramName);
    accessibility::describeWindow(this, accessibility::WindowRole::Frame);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10.5);
    setFont(font);
    setFixedSize(twips::toPixels(kClientWidth), twips::toPixels(kClientHeight));
    m_ui = createMainControls(this);
    m_playback = new Playback(*this, *m_ui.playlist, this);
    m_ui.MPlayer->bindTo(*m_playback);

    m_titleDisplay = new TitleDisplay(*this, m_ui.titleDisplayControls(), this);
    m_player = new Player(*this, *m_playback, m_ui.playerControls(), this);
    m_playlistPanel = new PlaylistPanel(*this, m_ui.playlistPanelControls(), this);
    m_playlistFiles = new PlaylistFiles(*this, m_ui.playlistFilesControls(), this);
    m_browser = new Browser(*this, m_ui.browserControls(), this);
    m_helpAbout = new HelpAbout(*this, m_ui.helpAboutControls(), this);
    m_mpris = new Mpris(*this, *m_playback, this);
    m_closeWatch = WindowCloseWatch::forWindowSystem(this);
}

frmMP3main::~frmMP3main()
{
    // The components filter and handle the controls' events: they go before the controls, so no
    // event of a control being destroyed reaches a half-destroyed window.
    delete m_mpris;
    delete m_helpAbout;
    delete m_browser;
    delete m_playlistFiles;
    delete m_playlistPanel;
    delete m_player;
    delete m_titleDisplay;
    delete m_playback;
}

void frmMP3main::nameFontStandIns()
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

bool frmMP3main::Load(const QString &commandLine)
{
    // 1. Centred, 600 twips above the middle, by the outer size the window has now: a playlist
    // named on the command line grows it before a window manager frames it.
    delete m_centring;
    m_centring = new ScreenCentring(this, size(), twips::toPixels(kAboveMiddle));
    // 2. One instance only.
    if (!platform().instance->acquire())
        return false;
    try {
        // 3. The animated-title setting.
        m_titleDisplay->loadSetting();
        // 4. A sound device.
        if (!engine()->IsSoundDeviceReady()) {
            platform().messages->show(tr("Sound card is busy or not enabled!"),
                                      MessageBoxes::Icon::Critical, kProgramName);
            return true;
        }
        // 5, 6. The command line.
        setBusy(true);
        if (containsNoCase(commandLine, QStringLiteral(".mp3"))) {
            setPendingPath(commandLine);
            m_player->AddToPlaylist();
            return true;
        }
        if (containsNoCase(commandLine, QStringLiteral(".m3u"))) {
            setPendingPath(commandLine);
            m_playlistFiles->LoadPlaylistFromPath();
            return true;
        }
        if (!commandLine.isEmpty())
            platform().messages->show(
                tr("The program is not designed to handle the associated file format."),
                MessageBoxes::Icon::Information, kProgramName);
        setWindowTitle(kProgramName);
        m_ui.lblMP3display->setText(kProgramName);
        setBusy(false);
    } catch (const StepError &e) {
        StandardErrorReport(e.description());
    }
    return true;
}

void frmMP3main::changeEvent(QEvent *event)
{
    // A theme switched while the program runs: its colours are checked again.
    if (event->type() == QEvent::PaletteChange && m_ui.lblMP3display)
        applyClassicColours(m_ui, palette());
    QWidget::changeEvent(event);
}

void frmMP3main::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program at once, whatever else is open: the help window,
    // the about box, a message box or a file dialog go with it, without closing steps of their own.
    event->accept();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible())
            w->hide();
    }
    QCoreApplication::exit(0);
}

int frmMP3main::heightTwips() const
{
    // Twips to pixels and back can lose a twip or two; the height set last is exact, so a slide
    // ends where it started whatever the screen's rounding.
    if (m_heightTwips && twips::toPixels(*m_heightTwips) == height())
        return *m_heightTwips;
    return twips::fromPixels(height());
}

void frmMP3main::setHeightTwips(int value)
{
    setFixedHeight(twips::toPixels(value));
    m_heightTwips = value;
}

void frmMP3main::AddToPlaylist() { m_player->AddToPlaylist(); }
void frmMP3main::LoadPlaylistFromPath() { m_playlistFiles->LoadPlaylistFromPath(); }
void frmMP3main::setSaveEnabled(bool on) { m_playlistFiles->setSaveEnabled(on); }
void frmMP3main::ShowPlaylistPanel() { m_playlistPanel->ShowPlaylistPanel(); }
void frmMP3main::UpdatePlaylistMenus() { m_playlistPanel->UpdatePlaylistMenus(); }
void frmMP3main::setClearEnabled(bool on) { m_playlistPanel->setClearEnabled(on); }
bool frmMP3main::playlistPanelOpen() const { return m_playlistPanel->isOpen(); }
void frmMP3main::ShowHelp() { m_helpAbout->ShowHelp(); }
void frmMP3main::FileOptions_MouseDown(int button, const QPoint &globalPos)
{
    m_browser->FileOptions_MouseDown(button, globalPos);
}
void frmMP3main::ShowTrackTitle(const QString &path) { m_titleDisplay->ShowTrackTitle(path); }
void frmMP3main::setTitlePointSize(int size) { m_titleDisplay->setPointSize(size); }

void frmMP3main::RaiseWindow()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void frmMP3main::CloseWindow()
{
    close();
}
void frmMP3main::startTitleMotion() { m_titleDisplay->startMotion(); }
void frmMP3main::stopTitleMotion() { m_titleDisplay->stopMotion(); }
