#include "app/main_window.h"
#include "app/program_icon.h"
#include "ui/playback/playback.h"
#include "app/translations.h"
#include "core/names/names.h"
#include "core/paths/paths.h"
#include "engine/engine_factory.h"
#include "engine/media_engine.h"
#include "core/command_line/command_line.h"
#include "platform/qt_platform.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Answered before Qt starts: no display, no window, no instance lock.
    if (const InfoRequest request = infoRequestFromArguments(argc, argv); request != InfoRequest::None) {
        const std::string text = request == InfoRequest::Help ? usageText() : versionText();
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(kProgramName);
    QCoreApplication::setApplicationName(kProgramName);
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNOLA_VERSION_STRING));
    installTranslations(app, QLocale::system());

    frmMP3main::nameFontStandIns();

    QtPlatform platform;
    std::unique_ptr<MediaEngine> engine = createDefaultEngine();
    frmMP3main window(engine.get(), platform.platform());
    window.playback()->applyVolume(); // the engine's own level: the first track starts at the bar's
    platform.setMainWindow(&window);

    // argv: QApplication has taken out its own options; the rest keep their bytes.
    const QString commandLine = commandLineFromArguments(argumentsOf(argc, argv), paths::currentPath());
    if (!window.Load(commandLine))
        return 0; // another instance runs
    window.show();
    // The window need not wait for the icon.
    QTimer::singleShot(0, &app, [] { QApplication::setWindowIcon(programIcon(QStringLiteral(":/varnola/icon.png"))); });
    const int status = app.exec();
    engine->PrepareForExit();
    return status;
}
