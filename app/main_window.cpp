#include "app/main_window.h"

#include "app/step_error.h"

#include "browser/browser.h"
#include "browser/dir_list.h"
#include "browser/drive_list.h"
#include "browser/file_list.h"
#include "engine/media_engine.h"
#include "engine/transport_panel.h"
#include "help_about/help_about.h"
#include "platform/busy_cursor.h"
#include "platform/instance_lock.h"
#include "platform/message_boxes.h"
#include "platform/twips.h"
#include "player/path_rules.h"
#include "player/player.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_panel.h"
#include "playlist/playlist_view.h"
#include "playlist_files/playlist_files.h"
#include "title_display/title_display.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr int kClientWidth = 7080;
constexpr int kClientHeight = 2625;
const QString kTitle = QStringLiteral("Varnola");

QFont makeFont(const QString &family, double points)
{
    QFont f(family);
    f.setPointSizeF(points);
    return f;
}

void setColours(QWidget *w, const QColor &background, const QColor &text)
{
    QPalette p = w->palette();
    for (auto role : {QPalette::Base, QPalette::Window})
        p.setColor(role, background);
    for (auto role : {QPalette::Text, QPalette::WindowText})
        p.setColor(role, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
} // namespace

frmMP3main::frmMP3main(MediaEngine *engine, const Platform &platform, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_engine(engine)
    , m_platform(platform)
{
    setObjectName(QStringLiteral("frmMP3main"));
    setWindowTitle(kTitle);
    setFont(makeFont(QStringLiteral("Arial"), 10.5));
    setFixedSize(twips::toPixels(kClientWidth), twips::toPixels(kClientHeight));
    createControls();
    createMenus();

    m_titleDisplay = new TitleDisplay(this);
    m_player = new Player(this);
    m_playlistPanel = new PlaylistPanel(this);
    m_playlistFiles = new PlaylistFiles(this);
    m_browser = new Browser(this);
    m_helpAbout = new HelpAbout(this);
}

frmMP3main::~frmMP3main()
{
    // The components filter and handle the controls' events: they go before the controls, so no
    // event of a control being destroyed reaches a half-destroyed window.
    delete m_helpAbout;
    delete m_browser;
    delete m_playlistFiles;
    delete m_playlistPanel;
    delete m_player;
    delete m_titleDisplay;
}

void frmMP3main::createControls()
{
    const QPalette sys = QApplication::palette();
    const QColor cyan(0, 255, 255);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setGeometry(twips::rect(0, 0, 7095, 3984));

    MPlayer = new TransportPanel(Frame1);
    MPlayer->setObjectName(QStringLiteral("MPlayer"));
    MPlayer->setGeometry(twips::rect(0, 0, 2625, 1080));
    MPlayer->bindTo(m_engine);

    hsVol = new QScrollBar(Qt::Horizontal, Frame1);
    hsVol->setObjectName(QStringLiteral("hsVol"));
    hsVol->setGeometry(twips::rect(0, 1110, 2610, 156));
    hsVol->setRange(-2500, 0);
    hsVol->setSingleStep(200);
    hsVol->setPageStep(200);
    hsVol->setValue(-1250);
    hsVol->setToolTip(tr("Volume"));

    const QColor listText = sys.color(QPalette::HighlightedText);
    Drive1 = new DriveList(Frame1);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(twips::rect(0, 1305, 2640, 315));
    Dir1 = new DirList(Frame1);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(twips::rect(0, 1590, 2640, 765));
    File1 = new FileList(Frame1);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(twips::rect(2625, 330, 4455, 2040));
    for (QWidget *list : {static_cast<QWidget *>(Drive1), static_cast<QWidget *>(Dir1),
                          static_cast<QWidget *>(File1)}) {
        list->setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25));
        setColours(list, Qt::black, listText);
    }

    lblMP3display = new QLabel(kTitle, Frame1);
    lblMP3display->setObjectName(QStringLiteral("lblMP3display"));
    lblMP3display->setGeometry(twips::rect(2640, 0, 4440, 355));
    lblMP3display->setToolTip(kTitle);
    lblMP3display->setTextFormat(Qt::PlainText); // an ampersand shows as itself
    lblMP3display->setAlignment(Qt::AlignCenter);
    lblMP3display->setWordWrap(true);
    lblMP3display->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblMP3display->setFont(makeFont(QStringLiteral("Arial"), 7.5));
    setColours(lblMP3display, sys.color(QPalette::ButtonText), cyan);

    cmdHelp = new QPushButton(QStringLiteral("?"), Frame1);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setGeometry(twips::rect(20, 2380, 225, 225));
    cmdHelp->setFont(makeFont(QStringLiteral("Arial"), 9));

    cmdPlaylist = new QPushButton(QStringLiteral("View Playlist"), Frame1);
    cmdPlaylist->setObjectName(QStringLiteral("cmdPlaylist"));
    cmdPlaylist->setGeometry(twips::rect(288, 2370, 6765, 250));
    cmdPlaylist->setFont(makeFont(QStringLiteral("Arial"), 8.25));

    const int sortTops[2] = {2655, 3270};
    const Qt::ArrowType arrows[2] = {Qt::UpArrow, Qt::DownArrow};
    const QString tips[2] = {QStringLiteral("Up"), QStringLiteral("Down")};
    for (int i = 0; i < 2; ++i) {
        cmdSort[i] = new QToolButton(Frame1);
        cmdSort[i]->setObjectName(QStringLiteral("cmdSort%1").arg(i));
        cmdSort[i]->setGeometry(twips::rect(20, sortTops[i], 225, 585));
        cmdSort[i]->setArrowType(arrows[i]);
        cmdSort[i]->setToolTip(tips[i]);
    }

    playlist = new PlaylistModel(this);
    lstPlaylist = new PlaylistView(Frame1);
    lstPlaylist->setObjectName(QStringLiteral("lstPlaylist"));
    lstPlaylist->setGeometry(twips::rect(270, 2655, 6795, 1230));
    lstPlaylist->setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25));
    setColours(lstPlaylist, sys.color(QPalette::WindowText), cyan);
    lstPlaylist->setModel(playlist);
    lstPlaylist->setSelectionMode(QAbstractItemView::SingleSelection);
    lstPlaylist->setUniformItemSizes(true); // keeps huge playlists cheap to lay out
    lstPlaylist->setAcceptDrops(true);
    lstPlaylist->hide();

    auto timer = [this](const char *name, int ms) {
        auto *t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(ms);
        return t;
    };
    Timer1 = timer("Timer1", 300);
    tmrMotion = timer("tmrMotion", 300);
    Timer2 = timer("Timer2", 100);
}

void frmMP3main::createMenus()
{
    auto action = [this](const char *name, const QString &text, bool enabled) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        return a;
    };
    mnuPlay = action("mnuPlay", QStringLiteral("Play Selection"), false);
    mnuRefresh = action("mnuRefresh", QStringLiteral("Refresh"), true);
    mnuAdd = action("mnuAdd", QStringLiteral("Add To Playlist"), false);
    mnuClear = mnuClear2 = action("mnuClear", QStringLiteral("Clear Playlist"), false);
    mnuMotion = mnuMotion2 = action("mnuMotion", QStringLiteral("Animated Title"), true);
    mnuMotion->setCheckable(true);
    mnuOpen = mnuOpenFromPlaylist = action("mnuOpen", QStringLiteral("Open Playlist"), true);
    mnuSave = mnuSaveFromPlaylist = action("mnuSave", QStringLiteral("Save Playlist"), false);
    mnuHelp = mnuHelpFromPlaylist = action("mnuHelp", QStringLiteral("Help"), true);
    mnuAbout = mnuAboutfromPlaylist = action("mnuAbout", QStringLiteral("About"), true);
    mnuPlayfromPlaylist = action("mnuPlayfromPlaylist", QStringLiteral("Play Selection"), true);
    mnuDelete = action("mnuDelete", QStringLiteral("Remove Selection"), true);
    mnuMoveTop = action("mnuMoveTop", QStringLiteral("Move Selection To Top"), true);
    mnuMoveBottom = action("mnuMoveBottom", QStringLiteral("Move Selection To Bottom"), true);

    mnuFileOptions = new QMenu(QStringLiteral("&FileOptions"), this);
    mnuFileOptions->setObjectName(QStringLiteral("mnuFileOptions"));
    mnuFileOptions->addAction(mnuPlay);
    mnuFileOptions->addAction(mnuRefresh);
    mnuFileOptions->addAction(mnuAdd);
    mnuFileOptions->addAction(mnuClear2);
    mnuFileOptions->addSeparator();
    mnuFileOptions->addAction(mnuMotion);
    mnuFileOptions->addSeparator();
    mnuFileOptions->addAction(mnuOpenFromPlaylist);
    mnuFileOptions->addAction(mnuSaveFromPlaylist);
    mnuFileOptions->addSeparator();
    mnuFileOptions->addAction(mnuHelp);
    mnuFileOptions->addAction(mnuAbout);

    mnuPlaylist = new QMenu(QStringLiteral("&Playlist"), this);
    mnuPlaylist->setObjectName(QStringLiteral("mnuPlaylist"));
    mnuPlaylist->addAction(mnuPlayfromPlaylist);
    mnuPlaylist->addAction(mnuDelete);
    mnuPlaylist->addAction(mnuClear);
    mnuPlaylist->addAction(mnuMoveTop);
    mnuPlaylist->addAction(mnuMoveBottom);
    mnuPlaylist->addSeparator();
    mnuPlaylist->addAction(mnuMotion2);
    mnuPlaylist->addSeparator();
    mnuPlaylist->addAction(mnuOpen);
    mnuPlaylist->addAction(mnuSave);
    mnuPlaylist->addSeparator();
    mnuPlaylist->addAction(mnuHelpFromPlaylist);
    mnuPlaylist->addAction(mnuAboutfromPlaylist);
}

bool frmMP3main::Load(const QString &commandLine)
{
    // 1. Centred, 600 twips above the middle.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2,
             s.y() + (s.height() - height()) / 2 - twips::toPixels(600));
    }
    // 2. One instance only.
    if (!m_platform.instance->acquire())
        return false;
    try {
        // 3. The animated-title setting.
        m_titleDisplay->loadSetting();
        // 4. A sound device.
        if (!m_engine->IsSoundDeviceReady()) {
            m_platform.messages->show(QStringLiteral("Sound card is busy or not enabled!"),
                                      MessageBoxes::Icon::Critical, kTitle);
            return true;
        }
        // 5, 6. The command line.
        setBusy(true);
        if (containsNoCase(commandLine, QStringLiteral(".mp3"))) {
            pendingPath = commandLine;
            AddToPlaylist();
            return true;
        }
        if (containsNoCase(commandLine, QStringLiteral(".m3u"))) {
            pendingPath = commandLine;
            LoadPlaylistFromPath();
            return true;
        }
        if (!commandLine.isEmpty())
            m_platform.messages->show(
                QStringLiteral("The program is not designed to handle the associated file format."),
                MessageBoxes::Icon::Information, kTitle);
        setWindowTitle(kTitle);
        lblMP3display->setText(kTitle);
        setBusy(false);
    } catch (const StepError &e) {
        StandardErrorReport(e.description());
    }
    return true;
}

void frmMP3main::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program at once, whatever else is open.
    event->accept();
    QCoreApplication::exit(0);
}

void frmMP3main::StandardErrorReport(const QString &description)
{
    setBusy(false);
    m_platform.messages->show(QStringLiteral("The following error occured:  ") + description,
                              MessageBoxes::Icon::Critical, kTitle);
}

void frmMP3main::setBusy(bool busy)
{
    m_platform.cursor->setBusy(busy);
}

int frmMP3main::heightTwips() const
{
    return twips::fromPixels(height());
}

void frmMP3main::setHeightTwips(int value)
{
    setFixedHeight(twips::toPixels(value));
}

void frmMP3main::AddToPlaylist() { m_player->AddToPlaylist(); }
void frmMP3main::PlayBrowserSelection() { m_player->PlayBrowserSelection(); }
void frmMP3main::ClearPlaylist() { m_playlistPanel->ClearPlaylist(); }
void frmMP3main::UpdatePlaylistMenus() { m_playlistPanel->UpdatePlaylistMenus(); }
void frmMP3main::ShowPlaylistPanel() { m_playlistPanel->ShowPlaylistPanel(); }
void frmMP3main::LoadPlaylistFromPath() { m_playlistFiles->LoadPlaylistFromPath(); }
void frmMP3main::ShowHelp() { m_helpAbout->ShowHelp(); }
void frmMP3main::ShowAbout() { m_helpAbout->ShowAbout(); }
bool frmMP3main::playlistPanelOpen() const { return m_playlistPanel->isOpen(); }
