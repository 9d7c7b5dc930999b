/*
 * Builds the about dialog in code. The helpers make labels, lines and buttons as named children,
 * at positions mostly given in twips; the constructor places them, connects the two buttons and
 * finishes with Form_Load(), which writes the texts. The text colour is chosen against the
 * parent's palette while a label is being built. The platform object is kept only to be handed on
 * when System Information is asked for.
 */
#include "ui/help_about/frm_about.h"

#include "core/contrast/contrast.h"
#include "ui/help_about/sys_info.h"
#include "platform/screen_centring.h"
#include "platform/twips.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kLogoPixels = 32;

// Black text as designed, unless the theme's dialog background is too dark for it.
QColor textColour(const QPalette &dialog)
{
    // Tested once for each label as it is built; a later theme change does not run this choice
    // again.
    const QColor window = dialog.color(QPalette::Window);
    const bool blackReads = contrast::ratio({0, 0, 0}, {window.red(), window.green(), window.blue()})
                            >= contrast::kDesigned;
    return blackReads ? QColor(Qt::black) : dialog.color(QPalette::WindowText);
}

QLabel *label(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    // The caption comes from the caller, so it is shown as it stands and not read as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, textColour(parent->palette()));
    l->setPalette(p);
    return l;
}

// The application's icon, or a plain drawn mark when none is installed.
QPixmap logo()
{
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(kLogoPixels, kLogoPixels);
    QPixmap pixmap(kLogoPixels, kLogoPixels);
    // A new pixmap's contents are undefined, so it is cleared before the mark is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.setBrush(QColor(0, 255, 255));
    // Both discs share the centre (16, 16): 2 + 28 / 2 and 11 + 10 / 2.
    painter.drawEllipse(QRectF(11, 11, 10, 10));
    return pixmap;
}

QFrame *line(QWidget *parent, const char *name, int x1, int x2, int y, const QColor &colour)
{
    auto *l = new QFrame(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::NoFrame);
    const QRect from = twips::rect(x1, y, x2 - x1, 0);
    // The converted height is 0, which would show nothing, so the line is made one pixel thick.
    // The extra pixel of width takes in the end point: 48 to 4862 is 4814 twips, plus one pixel.
    l->setGeometry(from.x(), from.y(), from.width() + 1, 1);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    // The frame has no shape of its own; the filled background is all there is to see of the line.
    l->setAutoFillBackground(true);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}
} // namespace

frmAbout::frmAbout(const Platform &platform, const QString &mainCaption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_platform(platform)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(twips::toPixels(4935), twips::toPixels(2535));
    // The labels and buttons without a font of their own use the dialog's.
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPointSizeF(8.25);
    setFont(dialogFont);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    const QPoint iconAt(twips::toPixels(204), twips::toPixels(96));
    picIcon->setPixmap(logo());
    // Sized from the pixmap just set, in device-independent units: 64 pixels at a device ratio of
    // 2 take up 32.
    picIcon->setGeometry(QRect(iconAt, picIcon->pixmap().deviceIndependentSize().toSize()));
    picIcon->setAccessibleName(tr("Logo"));

    lblTitle = label(this, "lblTitle", twips::rect(1008, 156, 3888, 480));
    QFont title(QStringLiteral("MS Sans Serif"));
    title.setPointSizeF(13.5);
    lblTitle->setFont(title);
    lblVersion = label(this, "lblVersion", twips::rect(948, 576, 3888, 228));
    lblDescription = label(this, "lblDescription", twips::rect(948, 876, 3888, 516));

    // Grey first, then white 12 twips lower, which gives an etched look. The later sibling is
    // stacked on top, so white wins where the two meet on a pixel row.
    Line1[1] = line(this, "Line1_1", 48, 4862, 1423, QColor(128, 128, 128));
    Line1[0] = line(this, "Line1_0", 48, 4891, 1435, Qt::white);

    cmdOK = button(this, "cmdOK", tr("OK"), twips::rect(3444, 1680, 1260, 345));
    cmdOK->setAccessibleDescription(tr("Closes this window."));
    // Enter presses OK unless another button has the focus.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    cmdSysInfo = button(this, "cmdSysInfo", tr("&System Info..."), twips::rect(3456, 2112, 1245, 345));
    cmdSysInfo->setAccessibleDescription(tr("Starts the system's System Information program."));
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    // Comes last because it writes into the labels created above.
    Form_Load(mainCaption);
}

QString frmAbout::versionText()
{
    // Each arg() replaces the lowest-numbered marker left, so the order has to be major, minor,
    // patch.
    return tr("Version %1.%2.%3")
        .arg(VARNOLA_VERSION_MAJOR)
        .arg(VARNOLA_VERSION_MINOR)
        .arg(VARNOLA_VERSION_PATCH);
}

void frmAbout::Form_Load(const QString &mainCaption)
{
    // By the outer size, once a window manager has framed the dialog.
    new ScreenCentring(this, size(), 0);
    setWindowTitle(tr("About ") + mainCaption);
    lblVersion->setText(versionText());
    lblTitle->setText(mainCaption);
    lblDescription->setText(tr("This program is designed to play MP3 audio files. "));
}

void frmAbout::cmdOK_Click()
{
    // Closes the dialog with the result Accepted, whereas the close box gives Rejected.
    accept();
}

void frmAbout::cmdSysInfo_Click()
{
    // Does not call accept(), so this handler leaves the about box open.
    StartSysInfo(m_platform);
}
