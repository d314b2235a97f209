// Program start: the application, the main window with the names given on
// the command line, and the event loop.

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIcon>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "TarnwickVersion.h"
#include "unMain.h"

namespace {

// --help and --version answer on the terminal and need no display, so they are
// handled before the window system is started.
bool AsksForHelpOrVersion(int argc, char* argv[])
{
    return std::any_of(argv + 1, argv + argc, [](const char* Argument) {
        const std::string_view Word(Argument);
        return Word == "--help" || Word == "-h" || Word == "--version" || Word == "-V";
    });
}

// Prints the help or the version and ends the process.
[[noreturn]] void AnswerHelpOrVersion(int argc, char* argv[])
{
    QCoreApplication Application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarnwick"));
    QCoreApplication::setApplicationVersion(
        QString::fromUtf8(TarnwickVersion.data(), static_cast<qsizetype>(TarnwickVersion.size())));
    QCommandLineParser Parser;
    Parser.setApplicationDescription(QStringLiteral(
        "Converts mobile-phone firmware images between Motorola S-record text (.sre)\n"
        "and flat binary (.bin) in a window. The command-line converter is tarnwick-cli."));
    Parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and exit.")));
    Parser.addOption(QCommandLineOption({QStringLiteral("V"), QStringLiteral("version")},
                                        QStringLiteral("Show the version and exit.")));
    Parser.process(Application);
    if (Parser.isSet(QStringLiteral("version")))
        Parser.showVersion();
    Parser.showHelp();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (AsksForHelpOrVersion(argc, argv))
        AnswerHelpOrVersion(argc, argv);

    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setDesktopFileName(QStringLiteral("tarnwick"));
    QIcon Icon;
    Icon.addFile(QStringLiteral(":/icons/tarnwick-16.png"));
    Icon.addFile(QStringLiteral(":/icons/tarnwick-32.png"));
    QApplication::setWindowIcon(Icon);

    // Qt has taken its own options out of argv; what is left is ours.
    const std::vector<std::string> Arguments(argv + std::min(argc, 1), argv + argc);

    TfmMain fmMain;
    fmMain.show();
    // From the event loop, so that any error box stands over the shown window.
    QMetaObject::invokeMethod(
        &fmMain, [&fmMain, &Arguments] { fmMain.OpenCommandLine(Arguments); }, Qt::QueuedConnection);
    return QApplication::exec();
}
