#include "ui/help_about/frm_help.h"

#include "core/names/names.h"
#include "platform/accessibility.h"
#include "platform/popup_menus.h"
#include "platform/screen_centring.h"
#include "platform/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QHideEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kWidth = 4680;
constexpr int kDesignedHeight = 30;
constexpr int kLoadOffset = 1300;

QLabel *label(QWidget *parent, const char *name, const QRect &geometry, const QColor &text)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, Qt::black);
    l->setPalette(p);
    return l;
}
} // namespace

frmHelp::frmHelp(const Platform &platform, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_platform(platform)
{
    setObjectName(QStringLiteral("frmHelp"));
    accessibility::describeWindow(this, accessibility::WindowRole::Dialog);
    setWindowTitle(tr("Help"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    setAutoFillBackground(true);
    setFixedSize(twips::toPixels(kWidth), twips::toPixels(kDesignedHeight));

    lblAppName = label(this, "lblAppName", twips::rect(0, 0, 4692, 252), QColor(0, 255, 255));
    lblAppName->setAutoFillBackground(true);
    lblAppName->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblAppName->setAlignment(Qt::AlignCenter);
    lblAppName->setWordWrap(false);

    lblHelp = label(this, "lblHelp", twips::rect(0, 240, 4692, 2412), Qt::white);
    lblHelp->setAutoFillBackground(true);
    lblHelp->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHelp->installEventFilter(this);
    accessibility::describeLines(lblHelp);

    // Drawn over the empty top lines of the help text, so created last.
    lblInfo = label(this, "lblInfo", twips::rect(120, 360, 4452, 252), Qt::white);
    lblInfo->setAlignment(Qt::AlignCenter);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    lblInfo->setFont(bold);
    lblInfo->setAttribute(Qt::WA_TransparentForMouseEvents);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &frmHelp::Timer1_Timer);

    mnuPopup = new QMenu(tr("PopupHelp"), this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    mnuClose = mnuPopup->addAction(tr("Close Help Window"));
    mnuClose->setObjectName(QStringLiteral("mnuClose"));
    connect(mnuClose, &QAction::triggered, this, &frmHelp::mnuClose_Click);

    Form_Load();
}

QString frmHelp::helpText()
{
    const QStringList lines = {
        QString(),
        QString(),
        QString(),
        tr("   - Program is used to play MP3 audio formatted files "),
        QString(),
        tr("   - Right-Click to access the program's menu system"),
        QString(),
        tr("   - Program uses standard playlist format (.m3u)"),
        QString(),
        tr("   - Uninstalls from Add/Remove Programs icon in Control Panel"),
        QString(),
        tr("   - Support:  ") + QStringLiteral(VARNOLA_SUPPORT_CONTACT),
    };
    return lines.join(QStringLiteral("\r\n"));
}

void frmHelp::Form_Load()
{
    // Centred by the collapsed window's outer size, so the opened window ends up roughly
    // centred; its title bar stays on the screen.
    new ScreenCentring(this, size(), twips::toPixels(kLoadOffset), true);
    setWindowTitle(kProgramName + tr(" Help"));
    lblAppName->setText(kProgramName);
    lblInfo->setText(tr("Basic Information "));
    lblHelp->setText(helpText());
    fitHelpText(lblHelp->height());
    Timer1->start();
}

void frmHelp::fitHelpText(int height)
{
    // Substituted fonts are often wider or taller than the one the layout was made for; the
    // support line at the bottom must stay readable.
    constexpr double kSmallest = 6.0;
    QFont f = lblHelp->font();
    while (lblHelp->heightForWidth(lblHelp->width()) > height && f.pointSizeF() > kSmallest) {
        f.setPointSizeF(f.pointSizeF() - 0.25);
        lblHelp->setFont(f);
    }
}

void frmHelp::Timer1_Timer()
{
    Timer1->stop();
    if (m_closing)
        return;
    setHeightTwips(kOpeningStart);
    // The frame is known now. The heights are outer ones, so a taller title bar (Wayland's
    // decorations drawn by the window itself) leaves less of the label in the opened window.
    const int frame = frameGeometry().height() - height();
    fitHelpText(std::min(lblHelp->height(), twips::toPixels(kClosingStart) - frame - lblHelp->y()));
    const int h0 = kOpeningStart;
    for (int h = h0; h <= h0 + kTravel; h += kStep) {
        // A close that arrived while events were pumped has taken over the window, or the
        // program is ending.
        if (m_closing || m_abandoned)
            return;
        setHeightTwips(h);
        QCoreApplication::processEvents();
    }
}

void frmHelp::Form_Unload()
{
    m_closing = true;
    Timer1->stop();
    setHeightTwips(kClosingStart);
    const int h1 = kClosingStart;
    for (int h = h1; h >= h1 - kTravel && !m_abandoned; h -= kStep) {
        setHeightTwips(h);
        QCoreApplication::processEvents();
    }
    done(QDialog::Rejected);
}

void frmHelp::setHeightTwips(int value)
{
    // Outer heights: once a window manager has framed the window, its title bar and borders are
    // part of them, and the animation starts from the bare title bar.
    const int frame = frameGeometry().height() - height();
    setFixedHeight(std::max(1, twips::toPixels(value) - frame));
    m_heights.append(value);
    emit heightSet(value);
}

void frmHelp::closeEvent(QCloseEvent *event)
{
    // A second close while the window shrinks waits for the first to finish.
    if (m_closing) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmHelp::hideEvent(QHideEvent *event)
{
    // Hidden by the program, not minimised with its owner: the main window has closed.
    if (!event->spontaneous())
        m_abandoned = true;
    QDialog::hideEvent(event);
}

void frmHelp::keyPressEvent(QKeyEvent *event)
{
    // Esc closes as the close box does, through the closing animation (the dialog's own Esc would
    // hide the window at once).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmHelp::eventFilter(QObject *watched, QEvent *event)
{
    // A quick second press arrives as a double-click, and is a MouseDown all the same.
    if (watched == lblHelp
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        lblHelp_MouseDown(static_cast<QMouseEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

void frmHelp::lblHelp_MouseDown(QMouseEvent *event)
{
    // The right button alone: not while the left (or any other) is held.
    if (event->buttons() == Qt::RightButton)
        m_platform.popups->popup(mnuPopup, event->globalPosition().toPoint());
}

void frmHelp::mnuClose_Click()
{
    close();
}
