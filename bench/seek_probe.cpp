// Plays FILE through the real engine on the output it would choose (a sound server when one
// answers), pauses after a second, seeks to SECONDS while paused and plays on for a second and a
// half: bench/transitions.sh records it and finds where the sound after the seek starts.
// Usage: seek_probe FILE SECONDS

#include "engine/mpg123_engine.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE SECONDS\n", argv[0]);
        return 2;
    }
    const double target = QString::fromLocal8Bit(argv[2]).toDouble();
    Mpg123Engine engine;
    int status = 1;
    QTimer poll;
    QObject::connect(&engine, &MediaEngine::EngineError, &app, [&] {
        std::fprintf(stderr, "%s\n", qPrintable(engine.GetErrorDescription()));
        app.exit(1);
    });
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (engine.PlayState() != MediaEngine::Playing || engine.GetPlayPosition() < 1.0)
            return;
        poll.stop();
        engine.Pause();
        QTimer::singleShot(500, &app, [&] { engine.Seek(target); });
        QTimer::singleShot(1000, &app, [&] { engine.Play(); });
        QTimer::singleShot(2500, &app, [&] {
            status = 0;
            app.quit();
        });
    });
    poll.start(10);
    engine.SetFileName(QString::fromLocal8Bit(argv[1]));
    app.exec();
    return status;
}
