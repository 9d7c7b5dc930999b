/*
 * Builds the main window's widgets, timers and popup menus and gathers them in one struct of plain
 * pointers. createMainControls makes the controls, then the menus, and colours the result last,
 * because the colouring dereferences the widgets. Parenting to the window or its frame settles
 * ownership, so copies of the struct own nothing. The accessors at the end pick out the pointers
 * each component works with, and several of them hand out the same object, so a change one
 * component makes is seen by the others.
 */
#include "ui/main_controls.h"

#include "ui/focus_ring.h"
#include "ui/browser/dir_list.h"
#include "ui/browser/drive_list.h"
#include "ui/browser/file_list.h"
#include "core/contrast/contrast.h"
#include "core/names/names.h"
#include "ui/transport/transport_panel.h"
#include "platform/twips.h"
#include "core/playlist/playlist_model.h"
#include "ui/playlist/playlist_view.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {
QFont makeFont(const QString &family, double points)
{
    QFont f(family);
    // The sizes in use include 7.5 and 8.25 points, which the integer setter could not hold.
    f.setPointSizeF(points);
    return f;
}

void setColours(QWidget *w, const QColor &background, const QColor &text)
{
    // Starts from the widget's present palette, so roles not set below, such as the selection
    // highlight, keep their colours. Setting a role without a group covers active, inactive and
    // disabled alike.
    QPalette p = w->palette();
    // A combo box paints itself closed with the button roles.
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
        p.setColor(role, background);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(role, text);
    w->setPalette(p);
    // A plain label does not paint its background by itself; without this the strip would show its
    // parent's colour behind the text.
    w->setAutoFillBackground(true);
}

// The theme's colour where it keeps the designed contrast against the other colour, else the
// classic one: a dark theme's light "button text" would leave cyan text unreadable.
QColor themeOr(const QColor &theme, const QColor &against, const QColor &classic)
{
    // The contrast code works on bare red, green and blue numbers, so alpha plays no part in the
    // decision.
    const auto rgb = [](const QColor &c) { return contrast::Rgb{c.red(), c.green(), c.blue()}; };
    return contrast::keepsDesignedContrast(rgb(theme), rgb(against)) ? theme : classic;
}

// What a screen reader says of a control; the name only where the control shows no text of its own.
void describe(QWidget *w, const QString &name, const QString &description)
{
    if (!name.isEmpty())
        w->setAccessibleName(name);
    w->setAccessibleDescription(description);
}

// Siblings made later lie above earlier ones, which matters where the rectangles overlap slightly:
// Drive1 ends at 1305 + 315 = 1620 twips while Dir1 starts at 1590, so Dir1 covers the last 30.
// Reordering the creation changes which edge shows.
void createControls(QWidget *window, MainControls &c)
{
    c.Frame1 = new QFrame(window);
    c.Frame1->setObjectName(QStringLiteral("Frame1"));
    c.Frame1->setFrameShape(QFrame::NoFrame);
    c.Frame1->setGeometry(twips::rect(0, 0, 7095, 3984));

    c.MPlayer = new TransportPanel(c.Frame1);
    c.MPlayer->setObjectName(QStringLiteral("MPlayer"));
    c.MPlayer->setGeometry(twips::rect(0, 0, 2625, 1080));

    c.hsVol = new QScrollBar(Qt::Horizontal, c.Frame1);
    c.hsVol->setObjectName(QStringLiteral("hsVol"));
    c.hsVol->setGeometry(twips::rect(0, 1110, 2610, 156));
    // The range has to come before the value: a new scroll bar runs from 0 to 99 and would clamp
    // -1250 to 0, full volume.
    c.hsVol->setRange(-2500, 0);
    c.hsVol->setSingleStep(200);
    c.hsVol->setPageStep(200);
    // Halfway along the range. With steps of 200 it takes seven presses to reach either end, the
    // last one cut short at the limit.
    c.hsVol->setValue(-1250);
    c.hsVol->setFocusPolicy(Qt::StrongFocus); // the arrow keys move it by its small change
    c.hsVol->setInvertedControls(false);       // Right and Up louder, Left and Down softer
    c.hsVol->setToolTip(QCoreApplication::translate("frmMP3main", "Volume"));
    describe(c.hsVol, QCoreApplication::translate("frmMP3main", "Volume"),
             QCoreApplication::translate("frmMP3main", "At its left end the sound is muted."));

    c.Drive1 = new DriveList(c.Frame1);
    c.Drive1->setObjectName(QStringLiteral("Drive1"));
    c.Drive1->setGeometry(twips::rect(0, 1305, 2640, 315));
    c.Dir1 = new DirList(c.Frame1);
    c.Dir1->setObjectName(QStringLiteral("Dir1"));
    c.Dir1->setGeometry(twips::rect(0, 1590, 2640, 765));
    c.File1 = new FileList(c.Frame1);
    c.File1->setObjectName(QStringLiteral("File1"));
    c.File1->setGeometry(twips::rect(2625, 330, 4455, 2040));
    // The casts give the braced list one common element type; the three classes differ, so it
    // could not be deduced without them.
    for (QWidget *list : {static_cast<QWidget *>(c.Drive1), static_cast<QWidget *>(c.Dir1),
                          static_cast<QWidget *>(c.File1)}) {
        list->setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25));
    }
    describe(c.Drive1, QCoreApplication::translate("frmMP3main", "Drives"),
             QCoreApplication::translate("frmMP3main", "Choose a drive to show its folders."));
    describe(c.Dir1, QCoreApplication::translate("frmMP3main", "Folders"),
             QCoreApplication::translate("frmMP3main", "Double-click a folder or press Enter to open it."));
    describe(c.File1, QCoreApplication::translate("frmMP3main", "Files"),
             QCoreApplication::translate("frmMP3main", "Double-click a file or press Enter to play it."));

    // Made after File1, so the strip's lower edge at 355 stays visible over the file list, which
    // begins at 330.
    c.lblMP3display = new QLabel(kProgramName, c.Frame1);
    c.lblMP3display->setObjectName(QStringLiteral("lblMP3display"));
    c.lblMP3display->setGeometry(twips::rect(2640, 0, 4440, 355));
    c.lblMP3display->setToolTip(kProgramName);
    c.lblMP3display->setTextFormat(Qt::PlainText); // an ampersand shows as itself
    // Centred across; from the top down, so a title that wraps past the strip loses its last
    // lines, not its first.
    c.lblMP3display->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    c.lblMP3display->setWordWrap(true);
    c.lblMP3display->setFrameStyle(QFrame::Box | QFrame::Plain);
    c.lblMP3display->setFont(makeFont(QStringLiteral("Arial"), 7.5));
    // Its name is the title it shows.
    describe(c.lblMP3display, QString(), QCoreApplication::translate("frmMP3main", "Title of the current track"));

    c.cmdHelp = new QPushButton(QStringLiteral("?"), c.Frame1);
    c.cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    c.cmdHelp->setGeometry(twips::rect(20, 2380, 225, 225));
    c.cmdHelp->setFont(makeFont(QStringLiteral("Arial"), 9));
    // The button does show text, but "?" says little when read aloud, so it gets a spoken name as
    // well.
    describe(c.cmdHelp, QCoreApplication::translate("frmMP3main", "Help"),
             QCoreApplication::translate("frmMP3main", "Opens the help window."));

    c.cmdPlaylist = new QPushButton(QCoreApplication::translate("frmMP3main", "View Playlist"), c.Frame1);
    c.cmdPlaylist->setObjectName(QStringLiteral("cmdPlaylist"));
    c.cmdPlaylist->setGeometry(twips::rect(288, 2370, 6765, 250));
    c.cmdPlaylist->setFont(makeFont(QStringLiteral("Arial"), 8.25));
    // No fixed name here: the caption changes between "View Playlist" and "Hide Playlist", and a
    // name set once would hide that change from a screen reader.
    describe(c.cmdPlaylist, QString(), QCoreApplication::translate("frmMP3main", "Slides the playlist open or shut."));

    // Index 0 is up and index 1 is down in all four arrays and in cmdSort itself, so the entries
    // must be kept in step. The tops leave a gap of 30 twips: 2655 + 585 = 3240, and the second
    // button starts at 3270.
    const int sortTops[2] = {2655, 3270};
    const Qt::ArrowType arrows[2] = {Qt::UpArrow, Qt::DownArrow};
    const QString tips[2] = {QCoreApplication::translate("frmMP3main", "Up"),
                             QCoreApplication::translate("frmMP3main", "Down")};
    const QString descriptions[2] = {
        QCoreApplication::translate("frmMP3main", "Moves the selected track up the playlist."),
        QCoreApplication::translate("frmMP3main", "Moves the selected track down the playlist.")};
    for (int i = 0; i < 2; ++i) {
        c.cmdSort[i] = new QToolButton(c.Frame1);
        c.cmdSort[i]->setObjectName(QStringLiteral("cmdSort%1").arg(i));
        c.cmdSort[i]->setGeometry(twips::rect(20, sortTops[i], 225, 585));
        c.cmdSort[i]->setArrowType(arrows[i]);
        c.cmdSort[i]->setToolTip(tips[i]);
        // An arrow is all these buttons show, so the tooltip text doubles as the accessible name.
        describe(c.cmdSort[i], tips[i], descriptions[i]);
    }

    // The window is the model's parent because a view does not take ownership of the model it is
    // given.
    c.playlist = new PlaylistModel(window);
    c.lstPlaylist = new PlaylistView(c.Frame1);
    c.lstPlaylist->setObjectName(QStringLiteral("lstPlaylist"));
    c.lstPlaylist->setGeometry(twips::rect(270, 2655, 6795, 1230));
    c.lstPlaylist->setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25));
    c.lstPlaylist->setModel(c.playlist);
    c.lstPlaylist->setSelectionMode(QAbstractItemView::SingleSelection);
    c.lstPlaylist->setUniformItemSizes(true); // keeps huge playlists cheap to lay out
    c.lstPlaylist->setAcceptDrops(true);
    // An explicit hide outlasts the showing of the window; without it the list would appear
    // together with its parent.
    c.lstPlaylist->hide();
    describe(c.lstPlaylist, QCoreApplication::translate("frmMP3main", "Playlist"),
             QCoreApplication::translate("frmMP3main", "Double-click a track or press Enter to play it; Delete removes it."));

    // Tab goes round as the eye reads the window: transport, volume, the browser from drive to
    // files, then the buttons and the playlist below.
    const QList<QWidget *> order = {c.MPlayer->playButton(), c.MPlayer->pauseButton(),
                                    c.MPlayer->stopButton(), c.MPlayer->seekBar(), c.hsVol,
                                    c.Drive1, c.Dir1, c.File1, c.cmdHelp, c.cmdPlaylist,
                                    c.lstPlaylist, c.cmdSort[0], c.cmdSort[1]};
    // Each call places one widget directly after its predecessor, so the 13 entries are chained by
    // 12 calls that must run front to back. Tab skips the hidden ones, so the list and move
    // buttons can keep their places while the panel is shut.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The style marks no focus on these; keys alone must show where they act.
    for (QWidget *w : {static_cast<QWidget *>(c.MPlayer->playButton()), static_cast<QWidget *>(c.MPlayer->pauseButton()),
                       static_cast<QWidget *>(c.MPlayer->stopButton()), static_cast<QWidget *>(c.hsVol),
                       static_cast<QWidget *>(c.Dir1)})
        FocusRing::attach(w);
    // The move buttons are shown only while the panel is open (see PlaylistPanel).
    for (QToolButton *b : c.cmdSort)
        b->hide();

    // The timers are set up but not started; whoever receives one starts it. They also repeat by
    // default, so a single delayed action has to stop its timer on the first tick, as HelpAbout
    // does with Timer2.
    auto timer = [window](const char *name, int ms) {
        auto *t = new QTimer(window);
        t->setObjectName(QLatin1String(name));
        t->setInterval(ms);
        return t;
    };
    c.Timer1 = timer("Timer1", 300);
    c.tmrMotion = timer("tmrMotion", 300);
    c.Timer2 = timer("Timer2", 100);
}

void createMenus(QWidget *window, MainControls &c)
{
    // The last argument is only the initial state. Play, add, clear and save begin greyed out and
    // stay so until another component enables them.
    auto action = [window](const char *name, const QString &text, bool enabled) {
        auto *a = new QAction(text, window);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        return a;
    };
    c.mnuPlay = action("mnuPlay", QCoreApplication::translate("frmMP3main", "Play Selection"), false);
    c.mnuRefresh = action("mnuRefresh", QCoreApplication::translate("frmMP3main", "Refresh"), true);
    c.mnuAdd = action("mnuAdd", QCoreApplication::translate("frmMP3main", "Add To Playlist"), false);
    // One action stands behind both names, so disabling it through either greys the item in both
    // menus. A slot should be connected through one name only: connected through both, it would
    // run twice for each choice.
    c.mnuClear = c.mnuClear2 = action("mnuClear", QCoreApplication::translate("frmMP3main", "Clear Playlist"), false);
    c.mnuMotion = c.mnuMotion2 = action("mnuMotion", QCoreApplication::translate("frmMP3main", "Animated Title"), true);
    // Setting this through mnuMotion also serves mnuMotion2, and the tick is the same in both
    // menus.
    c.mnuMotion->setCheckable(true);
    c.mnuOpen = c.mnuOpenFromPlaylist = action("mnuOpen", QCoreApplication::translate("frmMP3main", "Open Playlist"), true);
    c.mnuSave = c.mnuSaveFromPlaylist = action("mnuSave", QCoreApplication::translate("frmMP3main", "Save Playlist"), false);
    c.mnuHelp = c.mnuHelpFromPlaylist = action("mnuHelp", QCoreApplication::translate("frmMP3main", "Help"), true);
    c.mnuAbout = c.mnuAboutfromPlaylist = action("mnuAbout", QCoreApplication::translate("frmMP3main", "About"), true);
    c.mnuPlayfromPlaylist = action("mnuPlayfromPlaylist", QCoreApplication::translate("frmMP3main", "Play Selection"), true);
    c.mnuDelete = action("mnuDelete", QCoreApplication::translate("frmMP3main", "Remove Selection"), true);
    c.mnuMoveTop = action("mnuMoveTop", QCoreApplication::translate("frmMP3main", "Move Selection To Top"), true);
    c.mnuMoveBottom = action("mnuMoveBottom", QCoreApplication::translate("frmMP3main", "Move Selection To Bottom"), true);

    // Adding an action to a menu does not transfer ownership, which is what lets one action sit in
    // two menus. The actions stay children of the window.
    c.mnuFileOptions = new QMenu(QCoreApplication::translate("frmMP3main", "&FileOptions"), window);
    c.mnuFileOptions->setObjectName(QStringLiteral("mnuFileOptions"));
    c.mnuFileOptions->addAction(c.mnuPlay);
    c.mnuFileOptions->addAction(c.mnuRefresh);
    c.mnuFileOptions->addAction(c.mnuAdd);
    c.mnuFileOptions->addAction(c.mnuClear2);
    c.mnuFileOptions->addSeparator();
    c.mnuFileOptions->addAction(c.mnuMotion);
    c.mnuFileOptions->addSeparator();
    c.mnuFileOptions->addAction(c.mnuOpenFromPlaylist);
    c.mnuFileOptions->addAction(c.mnuSaveFromPlaylist);
    c.mnuFileOptions->addSeparator();
    c.mnuFileOptions->addAction(c.mnuHelp);
    c.mnuFileOptions->addAction(c.mnuAbout);

    // This menu has its own play action, separate from mnuPlay, so the two can be enabled and
    // connected independently. Clear, title, open, save, help and about are the shared ones.
    c.mnuPlaylist = new QMenu(QCoreApplication::translate("frmMP3main", "&Playlist"), window);
    c.mnuPlaylist->setObjectName(QStringLiteral("mnuPlaylist"));
    c.mnuPlaylist->addAction(c.mnuPlayfromPlaylist);
    c.mnuPlaylist->addAction(c.mnuDelete);
    c.mnuPlaylist->addAction(c.mnuClear);
    c.mnuPlaylist->addAction(c.mnuMoveTop);
    c.mnuPlaylist->addAction(c.mnuMoveBottom);
    c.mnuPlaylist->addSeparator();
    c.mnuPlaylist->addAction(c.mnuMotion2);
    c.mnuPlaylist->addSeparator();
    c.mnuPlaylist->addAction(c.mnuOpen);
    c.mnuPlaylist->addAction(c.mnuSave);
    c.mnuPlaylist->addSeparator();
    c.mnuPlaylist->addAction(c.mnuHelpFromPlaylist);
    c.mnuPlaylist->addAction(c.mnuAboutfromPlaylist);
}
} // namespace

// Needs a running QApplication, both for making widgets and for the palette read below. The
// returned pointers stay valid as long as window and its children live.
MainControls createMainControls(QWidget *window)
{
    MainControls c;
    createControls(window, c);
    createMenus(window, c);
    applyClassicColours(c, QApplication::palette());
    return c;
}

// Can be repeated safely in any state of the controls, since each call sets the same roles anew.
// The struct is const, but the widgets behind its pointers are changed.
void applyClassicColours(const MainControls &c, const QPalette &theme)
{
    const QColor cyan(0, 255, 255);
    const QColor black(Qt::black);
    // Here the theme supplies the background and the cyan text is fixed. A black "button text" is
    // kept if it passes the contrast test; a near-white one that fails gives way to black.
    setColours(c.lblMP3display, themeOr(theme.color(QPalette::ButtonText), cyan, black), cyan);
    setColours(c.lstPlaylist, themeOr(theme.color(QPalette::WindowText), cyan, black), cyan);
    // The roles are turned round for the browser lists: the background is fixed at black and the
    // theme supplies the text, with white as the fallback.
    const QColor listText = themeOr(theme.color(QPalette::HighlightedText), black, Qt::white);
    // The drive box's drop-down list is a widget of its own, so it is coloured separately.
    for (QWidget *list : {static_cast<QWidget *>(c.Drive1), static_cast<QWidget *>(c.Dir1),
                          static_cast<QWidget *>(c.File1), static_cast<QWidget *>(c.Drive1->view())})
        setColours(list, black, listText);
}

// This and the accessors below fill their structs by position, so the order must match the field
// order. Two swapped actions have the same type and would still compile. Before createMainControls
// has run, they would hand out null pointers.
BrowserControls MainControls::browserControls() const
{
    return {Drive1, Dir1, File1, mnuFileOptions, mnuRefresh, mnuPlay, mnuAdd};
}

PlaylistPanelControls MainControls::playlistPanelControls() const
{
    // Both names of the clear action are passed, though they point to one object.
    return {playlist, lstPlaylist, cmdPlaylist, cmdSort, mnuPlaylist, mnuPlayfromPlaylist,
            mnuDelete, mnuMoveTop, mnuMoveBottom, mnuClear, mnuClear2};
}

PlaylistFilesControls MainControls::playlistFilesControls() const
{
    return {playlist, mnuOpen, mnuOpenFromPlaylist, mnuSave, mnuSaveFromPlaylist};
}

PlayerControls MainControls::playerControls() const
{
    // File1, Dir1, mnuPlay and mnuAdd also go to the browser, and the playlist model goes to the
    // panel and the playlist files too. These are shared objects, not copies.
    return {hsVol, Timer1, mnuPlay, mnuAdd, File1, Dir1, playlist};
}

TitleDisplayControls MainControls::titleDisplayControls() const
{
    return {lblMP3display, tmrMotion, mnuMotion, mnuMotion2};
}

HelpAboutControls MainControls::helpAboutControls() const
{
    // HelpAbout keeps its own copy of these pointers, so replacing one in MainControls later would
    // not reach it.
    return {cmdHelp, Timer2, mnuHelp, mnuHelpFromPlaylist, mnuAbout, mnuAboutfromPlaylist};
}
