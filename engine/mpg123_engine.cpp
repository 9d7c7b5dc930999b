#include "engine/mpg123_engine.h"

#include "core/paths/paths.h"
#include "engine/pcm_gain.h"

#include <QMetaObject>

#include <algorithm>

namespace {

// While playing the position is never reported as 0: the player reads a positive position as
// "a track is under way", and the first device buffer takes a moment to be heard.
constexpr double kLeastPlayingPosition = 0.001;

} // namespace

Mpg123Engine::Mpg123Engine(QObject *parent, PlaybackWorker::Hooks hooks)
    : MediaEngine(parent)
{
    m_worker = std::make_unique<PlaybackWorker>(
        [this](const PlaybackWorker::Event &event) {
            {
                std::lock_guard lock(m_resultsLock);
                m_results.push_back(event);
            }
            QMetaObject::invokeMethod(this, "deliverNext", Qt::QueuedConnection);
        },
        std::move(hooks));
}

Mpg123Engine::~Mpg123Engine()
{
    m_worker.reset(); // joins the worker before the signals go
}

void Mpg123Engine::SetFileName(const QString &path)
{
    m_fileName = path;
    m_resumeAt = 0;
    if (path.isEmpty()) {
        ++m_serial;
        m_duration = 0;
        changePlayState(Stopped, true);
        changeOpenState(Closed, true);
        m_worker->stop(m_serial);
        return;
    }
    openCurrent();
}

void Mpg123Engine::openCurrent(double seconds)
{
    ++m_serial;
    m_duration = 0;
    m_resumeAt = 0;
    // The track that played is silent from here on; no end-of-track event for it.
    changePlayState(Stopped, true);
    changeOpenState(Opening, true);
    m_worker->open(m_serial, paths::encode(m_fileName).toStdString(), seconds);
}

void Mpg123Engine::SetVolume(int hundredthsOfDb)
{
    m_volume = std::clamp(hundredthsOfDb, -2500, 0);
    m_worker->setLevel(pcm::gainForVolume(m_volume), m_mute);
}

void Mpg123Engine::SetMute(bool mute)
{
    m_mute = mute;
    m_worker->setLevel(pcm::gainForVolume(m_volume), m_mute);
}

void Mpg123Engine::PrepareForExit()
{
    m_worker->prepareForExit();
}

void Mpg123Engine::startDeviceCheck()
{
    if (m_deviceAnswer.valid())
        return;
    auto answer = std::make_shared<std::promise<bool>>();
    m_deviceAnswer = answer->get_future();
    m_worker->checkOutput([answer](bool ok) { answer->set_value(ok); });
}

bool Mpg123Engine::IsSoundDeviceReady()
{
    // The answer of a check started early, else of one made now; a probe device may still be
    // closing when it comes.
    startDeviceCheck();
    // A server that accepts and never answers holds the window 2 s at most: no sound then.
    if (m_deviceAnswer.wait_for(std::chrono::milliseconds(1900)) != std::future_status::ready)
        return false;
    return m_deviceAnswer.get();
}

double Mpg123Engine::GetPlayPosition() const
{
    if (m_state == Stopped)
        return 0;
    const double position = m_worker->position();
    return m_state == Playing ? std::max(position, kLeastPlayingPosition) : position;
}

void Mpg123Engine::Play()
{
    if (m_state == Paused) {
        ++m_serial;
        m_worker->resume(m_serial);
    } else if (m_state == Stopped && !m_fileName.isEmpty() && m_openState != Opening) {
        openCurrent(m_resumeAt); // from the start as a new stream, or where a lost server left it
    }
}

void Mpg123Engine::Pause()
{
    if (m_state != Playing)
        return;
    ++m_serial;
    changePlayState(Paused, true);
    m_worker->pause(m_serial);
}

void Mpg123Engine::Stop()
{
    ++m_serial;
    m_resumeAt = 0;
    changePlayState(Stopped, true);
    if (m_openState == Opening)
        changeOpenState(Closed, true);
    m_worker->stop(m_serial);
}

void Mpg123Engine::Seek(double seconds)
{
    if (m_state != Stopped)
        m_worker->seek(m_serial, seconds);
}

void Mpg123Engine::deliverNext()
{
    PlaybackWorker::Event event;
    {
        std::lock_guard lock(m_resultsLock);
        if (m_results.empty())
            return;
        event = std::move(m_results.front());
        m_results.pop_front();
    }
    deliver(event);
}

void Mpg123Engine::deliver(const PlaybackWorker::Event &event)
{
    if (event.serial != m_serial)
        return; // answers a request that has been overtaken
    switch (event.kind) {
    case PlaybackWorker::Event::Opened:
        m_duration = event.duration;
        changeOpenState(Open, false);
        emit NewStream();
        break;
    case PlaybackWorker::Event::OpenFailed:
        m_error = describeFailure(event.text);
        changeOpenState(Closed, false);
        emit EngineError();
        break;
    case PlaybackWorker::Event::Started:
        changePlayState(Playing, false);
        break;
    case PlaybackWorker::Event::Ended:
        emit EndOfStream(0);
        changePlayState(Stopped, false);
        break;
    case PlaybackWorker::Event::Failed:
        m_resumeAt = event.resumeAt;
        m_error = describeFailure(event.text);
        emit EngineError();
        changePlayState(Stopped, false);
        break;
    }
}

QString Mpg123Engine::describeFailure(const std::string &reason) const
{
    printDiagnostic("cannot play " + paths::encode(m_fileName).toStdString() + ": " + reason);
    return tr("Cannot play %1: %2.").arg(paths::display(m_fileName), QString::fromStdString(reason));
}

void Mpg123Engine::changePlayState(int state, bool queued)
{
    changeState(m_state, state, queued, &MediaEngine::PlayStateChange);
}

void Mpg123Engine::changeOpenState(int state, bool queued)
{
    changeState(m_openState, state, queued, &MediaEngine::OpenStateChange);
}

void Mpg123Engine::changeState(int &current, int state, bool queued, void (MediaEngine::*signal)(int, int))
{
    const int old = current;
    if (old == state)
        return;
    current = state;
    if (queued)
        QMetaObject::invokeMethod(this, [this, signal, old, state] { emit(this->*signal)(old, state); },
                                  Qt::QueuedConnection);
    else
        emit(this->*signal)(old, state);
}
