/*
 * A row of play, pause and stop buttons with a time label, above a seek slider. User actions leave
 * as request signals, and bindTo wires them to a Playback, whose reports come back through
 * setPlayState, setDuration and setPosition. The slider counts in units of kSeekUnitsPerSecond,
 * while m_position and m_duration stay in seconds and feed the label. While the thumb is dragged,
 * m_dragging keeps playback reports from moving it, and the seek is asked for on release.
 */
#include "ui/transport/transport_panel.h"

#include "engine/media_engine.h"
#include "platform/key_codes.h"
#include "ui/playback/playback.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>


namespace {
enum class Glyph { Play, Pause, Stop };

// Coordinates are pixels in the 16 by 16 square. The pause bars span 3 to 6.5 and 9.5 to 13, so
// the pair is centred on 8, as is the stop square from 3 to 13.
QPixmap glyphPixmap(Glyph glyph, const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    switch (glyph) {
    case Glyph::Play:
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(14, 8), QPointF(4, 14)}));
        break;
    case Glyph::Pause:
        p.drawRect(QRectF(3, 2, 3.5, 12));
        p.drawRect(QRectF(9.5, 2, 3.5, 12));
        break;
    case Glyph::Stop:
        p.drawRect(QRectF(3, 3, 10, 10));
        break;
    }
    return pixmap;
}

// Drawn here: the style's standard media icons load the icon theme, which costs start-up time.
// In the button text colour of the theme, so a dark theme does not hide them.
QIcon mediaIcon(Glyph glyph, const QPalette &palette)
{
    // The colours are baked into the pixmaps here, so an icon does not follow a later palette
    // change by itself; changeEvent rebuilds it.
    QIcon icon(glyphPixmap(glyph, palette.color(QPalette::Active, QPalette::ButtonText)));
    icon.addPixmap(glyphPixmap(glyph, palette.color(QPalette::Disabled, QPalette::ButtonText)),
                   QIcon::Disabled);
    return icon;
}
} // namespace

TransportPanel::TransportPanel(QWidget *parent)
    : QWidget(parent)
    , m_play(new QToolButton(this))
    , m_pause(new QToolButton(this))
    , m_stop(new QToolButton(this))
    , m_seek(new QSlider(Qt::Horizontal, this))
    , m_time(new QLabel(this))
{
    // The buttons and the seek bar take the focus; the panel itself has nothing to do with it.
    setFocusPolicy(Qt::NoFocus);
    updateGlyphs();
    m_play->setToolTip(tr("Play"));
    m_pause->setToolTip(tr("Pause"));
    m_stop->setToolTip(tr("Stop"));
    m_play->setAccessibleName(tr("Play"));
    m_play->setAccessibleDescription(tr("Plays the current track, or goes on after a pause."));
    m_pause->setAccessibleName(tr("Pause"));
    m_pause->setAccessibleDescription(tr("Pauses the track."));
    m_stop->setAccessibleName(tr("Stop"));
    m_stop->setAccessibleDescription(tr("Stops the track and goes back to its start."));
    // Until setDuration gives a length the range is empty and the thumb cannot leave 0.
    m_seek->setRange(0, 0);
    m_seek->setSingleStep(5 * kSeekUnitsPerSecond);
    m_seek->setPageStep(30 * kSeekUnitsPerSecond);
    m_seek->setToolTip(tr("Position"));
    m_seek->setAccessibleName(tr("Position"));
    m_seek->setAccessibleDescription(tr("Drag to go to another place in the track."));
    m_time->setAccessibleDescription(tr("Time played and length of the track"));
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    buttons->addWidget(m_play);
    buttons->addWidget(m_pause);
    buttons->addWidget(m_stop);
    // The stretch gives the label the spare width, so its right-aligned text ends at the panel's
    // edge.
    buttons->addWidget(m_time, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    column->addLayout(buttons);
    column->addWidget(m_seek);

    for (QWidget *w : {static_cast<QWidget *>(m_play), static_cast<QWidget *>(m_pause),
                       static_cast<QWidget *>(m_stop), static_cast<QWidget *>(m_seek)})
        w->installEventFilter(this);

    connect(m_play, &QToolButton::clicked, this, &TransportPanel::playRequested);
    connect(m_pause, &QToolButton::clicked, this, &TransportPanel::pauseRequested);
    connect(m_stop, &QToolButton::clicked, this, &TransportPanel::stopRequested);
    connect(m_seek, &QSlider::sliderPressed, this, [this] { m_dragging = true; });
    // During a drag just the label follows the thumb; no seek is requested yet.
    connect(m_seek, &QSlider::sliderMoved, this, [this](int value) {
        m_position = static_cast<double>(value) / kSeekUnitsPerSecond;
        updateTimeText();
    });
    connect(m_seek, &QSlider::sliderReleased, this, [this] {
        // Cleared before the request: requestSeek goes through setPosition, which returns early
        // while a drag is on.
        m_dragging = false;
        requestSeek();
    });
    // Clicks in the groove and keys: the slider applies the step after this signal.
    connect(m_seek, &QSlider::actionTriggered, this, [this](int action) {
        // Queued so that requestSeek reads the slider's value after the step has been applied; a
        // direct call would seek to the old place. Drag moves are left out because the release
        // asks for their seek.
        if (action != QAbstractSlider::SliderMove && !m_dragging)
            QMetaObject::invokeMethod(this, &TransportPanel::requestSeek, Qt::QueuedConnection);
    });
    setPlayState(MediaEngine::Stopped);
    updateTimeText();
}

// Fractions are cut off and minutes are not split into hours: 125.7 gives "2:05" and 3725 gives
// "62:05". Zero, negative values and NaN give "0:00".
QString TransportPanel::formatTime(double seconds)
{
    const int s = seconds > 0 ? static_cast<int>(seconds) : 0;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

void TransportPanel::setPlayState(int state)
{
    // A button that goes grey under the keyboard focus hands it to the one that now undoes what
    // it did, so a second Space after Pause plays on instead of reaching Stop.
    const bool play = Playback::playActsIn(state);
    const bool pause = Playback::pauseActsIn(state);
    const bool stop = Playback::stopActsIn(state);
    QToolButton *focusTo = nullptr;
    if (m_play->hasFocus() && !play)
        focusTo = m_pause;
    else if ((m_pause->hasFocus() && !pause) || (m_stop->hasFocus() && !stop))
        focusTo = m_play;
    if (focusTo) {
        // Qt gives no focus to a disabled widget, so the target is enabled first. The hand-over
        // also comes before the old button is disabled, since Qt would then move the focus along
        // the tab order itself.
        focusTo->setEnabled(true);
        focusTo->setFocus(Qt::OtherFocusReason);
    }
    m_play->setEnabled(play);
    m_pause->setEnabled(pause);
    m_stop->setEnabled(stop);
}

void TransportPanel::requestSeek()
{
    seekTo(static_cast<double>(m_seek->value()) / kSeekUnitsPerSecond);
}

// Shows the new place at once, without waiting for playback to report it.
void TransportPanel::seekTo(double seconds)
{
    setPosition(seconds);
    emit seekRequested(seconds);
}

void TransportPanel::setPosition(double seconds)
{
    if (m_dragging)
        return; // the thumb follows the user's hand
    m_position = seconds;
    // Blocked so that a position set by the program does not come out of the slider as user input.
    // The slider clamps the value to its range, but the label shows m_position as given.
    const QSignalBlocker quiet(m_seek);
    m_seek->setValue(static_cast<int>(seconds * kSeekUnitsPerSecond));
    updateTimeText();
}

void TransportPanel::setDuration(double seconds)
{
    m_duration = seconds;
    // A shorter range can pull the slider's value down; the blocker keeps that quiet, and
    // m_position is left unchanged.
    const QSignalBlocker quiet(m_seek);
    m_seek->setRange(0, static_cast<int>(seconds * kSeekUnitsPerSecond));
    updateTimeText();
}

void TransportPanel::updateTimeText()
{
    m_time->setText(formatTime(m_position) + QLatin1Char('/') + formatTime(m_duration));
}

// Call once for a given playback: a second call would double the connections, and each click would
// then send its request twice.
void TransportPanel::bindTo(Playback &playback)
{
    connect(this, &TransportPanel::playRequested, &playback, &Playback::Play);
    connect(this, &TransportPanel::pauseRequested, &playback, &Playback::Pause);
    connect(this, &TransportPanel::stopRequested, &playback, &Playback::Stop);
    connect(this, &TransportPanel::seekRequested, &playback, &Playback::Seek);
    connect(this, &TransportPanel::keyPressed, &playback, &Playback::KeyDown);
    connect(&playback, &Playback::playStateChanged, this, &TransportPanel::setPlayState);
    connect(&playback, &Playback::durationChanged, this, &TransportPanel::setDuration);
    connect(&playback, &Playback::positionChanged, this, &TransportPanel::setPosition);
    // The signals report later changes, so the state playback is already in has to be fetched
    // here.
    setPlayState(playback.playState());
}

bool TransportPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1) {
            emit keyPressed(keys::F1, keys::shiftOf(key->modifiers()));
            // Consumed here, so the key does not travel on from the child to keyPressEvent and get
            // reported twice.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TransportPanel::updateGlyphs()
{
    m_play->setIcon(mediaIcon(Glyph::Play, palette()));
    m_pause->setIcon(mediaIcon(Glyph::Pause, palette()));
    m_stop->setIcon(mediaIcon(Glyph::Stop, palette()));
}

void TransportPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        updateGlyphs();
    QWidget::changeEvent(event);
}

// Takes an F1 that reaches the panel without passing through the filtered buttons or slider.
void TransportPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        emit keyPressed(keys::F1, keys::shiftOf(event->modifiers()));
        return;
    }
    QWidget::keyPressEvent(event);
}
