/*
 * Starts the program in one of two modes. When the arguments name a command-line job, a
 * console-only QCoreApplication runs it and its exit code ends the process. Otherwise a
 * QApplication with Portuguese translations opens the main window, unless the environment asks for
 * a register-window capture, whose code is returned first.
 */
#include "cli/cli.h"
#include "core/shell/config.h"
#include "gui/registers/register_screenshot.h"
#include "gui/shell/principal.h"
#include "gui/shell/translations.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QStringList args;
    // These decoded arguments serve only to choose the mode; the command path reads
    // QCoreApplication::arguments() again once the application object exists.
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (quorv8::cli::isCommandLine(args)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("QUORV8"));
        return quorv8::cli::run(QCoreApplication::arguments());
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUORV8"));
    quorv8::gui::installPortugueseTranslations(&app);
    // A non-negative result ends the process with that code; a negative one carries on to the main
    // window.
    if (const int captured = quorv8::gui::captureRegisterWindowFromEnvironment(); captured >= 0)
        return captured;
    // "--config FILE" picks the configuration file for the window too.
    QStringList windowArgs = QApplication::arguments();
    // The option is removed here so that runMainWindow never sees "--config FILE" among its own
    // arguments.
    quorv8::Configuration::takeCommandLineOption(windowArgs);
    return quorv8::gui::runMainWindow(windowArgs);
}
