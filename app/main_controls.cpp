/*
 * Builds the main window's widgets, timers, playlist model, actions and popup menus, and hands
 * them back as one struct of pointers. createMainControls passes the same struct to createControls
 * and then createMenus, which fill it by reference. The objects are children of the window or of
 * Frame1, so Qt's parent tree deletes them, not the struct. No signal is connected here: the code
 * that receives the pointers adds the behaviour.
 */
#include "app/main_controls.h"

#include "browser/dir_list.h"
#include "browser/drive_list.h"
#include "browser/file_list.h"
#include "core/names.h"
#include "engine/transport_panel.h"
#include "platform/twips.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_view.h"

#include <QAction>
#include <QApplication>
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
    f.setPointSizeF(points);
    return f;
}

// Item views paint with Base and Text, labels with Window and WindowText; setting both pairs lets
// one helper serve both kinds. setColor without a group covers active, inactive and disabled
// alike, so the colours stay put when the window loses focus.
void setColours(QWidget *w, const QColor &background, const QColor &text)
{
    QPalette p = w->palette();
    for (auto role : {QPalette::Base, QPalette::Window})
        p.setColor(role, background);
    for (auto role : {QPalette::Text, QPalette::WindowText})
        p.setColor(role, text);
    w->setPalette(p);
    // Without this a child label lets its parent show through and the Window colour is not seen.
    w->setAutoFillBackground(true);
}

// Siblings made later lie on top, so the order of creation matters where rectangles overlap:
// Drive1 ends at 1305 + 315 = 1620 while Dir1 starts at 1590, and Dir1 covers those 30 twips.
void createControls(QWidget *window, MainControls &c)
{
    const QPalette sys = QApplication::palette();
    const QColor cyan(0, 255, 255);

    c.Frame1 = new QFrame(window);
    c.Frame1->setObjectName(QStringLiteral("Frame1"));
    c.Frame1->setFrameShape(QFrame::NoFrame);
    // Taller than the window's first client height of 2625 twips: the playlist and its sort
    // buttons, from 2655 down, are out of sight until the window grows.
    c.Frame1->setGeometry(twips::rect(0, 0, 7095, 3984));

    c.MPlayer = new TransportPanel(c.Frame1);
    c.MPlayer->setObjectName(QStringLiteral("MPlayer"));
    c.MPlayer->setGeometry(twips::rect(0, 0, 2625, 1080));

    c.hsVol = new QScrollBar(Qt::Horizontal, c.Frame1);
    c.hsVol->setObjectName(QStringLiteral("hsVol"));
    c.hsVol->setGeometry(twips::rect(0, 1110, 2610, 156));
    // The range comes before the value: a new scroll bar spans 0 to 99, so -1250 set first would
    // be clamped to 0. Set afterwards, it is the middle of the range.
    c.hsVol->setRange(-2500, 0);
    c.hsVol->setSingleStep(200);
    c.hsVol->setPageStep(200);
    c.hsVol->setValue(-1250);
    c.hsVol->setToolTip(QCoreApplication::translate("frmMP3main", "Volume"));

    const QColor listText = sys.color(QPalette::HighlightedText);
    c.Drive1 = new DriveList(c.Frame1);
    c.Drive1->setObjectName(QStringLiteral("Drive1"));
    c.Drive1->setGeometry(twips::rect(0, 1305, 2640, 315));
    c.Dir1 = new DirList(c.Frame1);
    c.Dir1->setObjectName(QStringLiteral("Dir1"));
    c.Dir1->setGeometry(twips::rect(0, 1590, 2640, 765));
    c.File1 = new FileList(c.Frame1);
    c.File1->setObjectName(QStringLiteral("File1"));
    c.File1->setGeometry(twips::rect(2625, 330, 4455, 2040));
    for (QWidget *list : {static_cast<QWidget *>(c.Drive1), static_cast<QWidget *>(c.Dir1),
                          static_cast<QWidget *>(c.File1)}) {
        list->setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25));
        setColours(list, Qt::black, listText);
    }

    c.lblMP3display = new QLabel(kProgramName, c.Frame1);
    c.lblMP3display->setObjectName(QStringLiteral("lblMP3display"));
    c.lblMP3display->setGeometry(twips::rect(2640, 0, 4440, 355));
    c.lblMP3display->setToolTip(kProgramName);
    c.lblMP3display->setTextFormat(Qt::PlainText); // an ampersand shows as itself
    c.lblMP3display->setAlignment(Qt::AlignCenter);
    c.lblMP3display->setWordWrap(true);
    c.lblMP3display->setFrameStyle(QFrame::Box | QFrame::Plain);
    c.lblMP3display->setFont(makeFont(QStringLiteral("Arial"), 7.5));
    setColours(c.lblMP3display, sys.color(QPalette::ButtonText), cyan);

    c.cmdHelp = new QPushButton(QStringLiteral("?"), c.Frame1);
    c.cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    c.cmdHelp->setGeometry(twips::rect(20, 2380, 225, 225));
    c.cmdHelp->setFont(makeFont(QStringLiteral("Arial"), 9));

    c.cmdPlaylist = new QPushButton(QStringLiteral("View Playlist"), c.Frame1);
    c.cmdPlaylist->setObjectName(QStringLiteral("cmdPlaylist"));
    c.cmdPlaylist->setGeometry(twips::rect(288, 2370, 6765, 250));
    c.cmdPlaylist->setFont(makeFont(QStringLiteral("Arial"), 8.25));

    const int sortTops[2] = {2655, 3270};
    const Qt::ArrowType arrows[2] = {Qt::UpArrow, Qt::DownArrow};
    const QString tips[2] = {QStringLiteral("Up"), QStringLiteral("Down")};
    // Index 0 is the up button, from 2655 to 3240, and index 1 the down button, from 3270, which
    // leaves 30 twips between them. The index also ends the object name: cmdSort0, cmdSort1.
    for (int i = 0; i < 2; ++i) {
        c.cmdSort[i] = new QToolButton(c.Frame1);
        c.cmdSort[i]->setObjectName(QStringLiteral("cmdSort%1").arg(i));
        c.cmdSort[i]->setGeometry(twips::rect(20, sortTops[i], 225, 585));
        c.cmdSort[i]->setArrowType(arrows[i]);
        c.cmdSort[i]->setToolTip(tips[i]);
    }

    // The view does not take ownership of its model, so the model gets the window as its parent.
    c.playlist = new PlaylistModel(window);
    c.lstPlaylist = new PlaylistView(c.Frame1);
    c.lstPlaylist->setObjectName(QStringLiteral("lstPlaylist"));
    c.lstPlaylist->setGeometry(twips::rect(270, 2655, 6795, 1230));
    c.lstPlaylist->setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25));
    setColours(c.lstPlaylist, sys.color(QPalette::WindowText), cyan);
    c.lstPlaylist->setModel(c.playlist);
    c.lstPlaylist->setSelectionMode(QAbstractItemView::SingleSelection);
    c.lstPlaylist->setUniformItemSizes(true); // keeps huge playlists cheap to lay out
    c.lstPlaylist->setAcceptDrops(true);
    // An explicit hide stays in force when the window is shown; without it the list would appear
    // along with its parent.
    c.lstPlaylist->hide();

    // setInterval does not start a timer: each stays idle until it is started elsewhere.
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

// The actions belong to the window; adding one to a menu leaves its ownership unchanged, so the
// same action can sit in both menus.
void createMenus(QWidget *window, MainControls &c)
{
    auto action = [window](const char *name, const QString &text, bool enabled) {
        auto *a = new QAction(text, window);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        return a;
    };
    c.mnuPlay = action("mnuPlay", QStringLiteral("Play Selection"), false);
    c.mnuRefresh = action("mnuRefresh", QStringLiteral("Refresh"), true);
    c.mnuAdd = action("mnuAdd", QStringLiteral("Add To Playlist"), false);
    // Two names for one action: enabling it through either pointer changes the entry in both
    // menus. Motion, Open, Save, Help and About below are shared the same way.
    c.mnuClear = c.mnuClear2 = action("mnuClear", QStringLiteral("Clear Playlist"), false);
    c.mnuMotion = c.mnuMotion2 = action("mnuMotion", QStringLiteral("Animated Title"), true);
    c.mnuMotion->setCheckable(true);
    c.mnuOpen = c.mnuOpenFromPlaylist = action("mnuOpen", QStringLiteral("Open Playlist"), true);
    c.mnuSave = c.mnuSaveFromPlaylist = action("mnuSave", QStringLiteral("Save Playlist"), false);
    c.mnuHelp = c.mnuHelpFromPlaylist = action("mnuHelp", QStringLiteral("Help"), true);
    c.mnuAbout = c.mnuAboutfromPlaylist = action("mnuAbout", QStringLiteral("About"), true);
    // Not shared with mnuPlay despite the same text: this one starts enabled and mnuPlay disabled,
    // and each keeps its own state.
    c.mnuPlayfromPlaylist = action("mnuPlayfromPlaylist", QStringLiteral("Play Selection"), true);
    c.mnuDelete = action("mnuDelete", QStringLiteral("Remove Selection"), true);
    c.mnuMoveTop = action("mnuMoveTop", QStringLiteral("Move Selection To Top"), true);
    c.mnuMoveBottom = action("mnuMoveBottom", QStringLiteral("Move Selection To Bottom"), true);

    c.mnuFileOptions = new QMenu(QStringLiteral("&FileOptions"), window);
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

    c.mnuPlaylist = new QMenu(QStringLiteral("&Playlist"), window);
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

// The pointers are good only while window lives, since deleting it deletes what they point to.
MainControls createMainControls(QWidget *window)
{
    MainControls c;
    createControls(window, c);
    createMenus(window, c);
    return c;
}
