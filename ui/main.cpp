// Program start: the application, the error box the engine speaks through,
// the main window with the names given on the command line, and the event loop.

#include <QApplication>
#include <QIcon>

#include <algorithm>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "ErrorBox.h"
#include "unMain.h"

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setDesktopFileName(QStringLiteral("tarnwick"));
    QIcon Icon;
    Icon.addFile(QStringLiteral(":/icons/tarnwick-16.png"));
    Icon.addFile(QStringLiteral(":/icons/tarnwick-32.png"));
    QApplication::setWindowIcon(Icon);

    SetErrorBoxHandler([](const std::string& Text) {
        TMessageBox::Error(QApplication::activeWindow(), QString::fromStdString(Text));
    });

    // Qt has taken its own options out of argv; what is left is ours.
    const std::vector<std::string> Arguments(argv + std::min(argc, 1), argv + argc);

    TfmMain fmMain;
    fmMain.show();
    // From the event loop, so that any error box stands over the shown window.
    QMetaObject::invokeMethod(
        &fmMain, [&fmMain, &Arguments] { fmMain.OpenCommandLine(Arguments); }, Qt::QueuedConnection);
    return QApplication::exec();
}
