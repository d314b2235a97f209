// Program start: the application, the error box the engine speaks through,
// the main window and the event loop.

#include <QApplication>
#include <QIcon>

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

    TfmMain fmMain;
    fmMain.show();
    return QApplication::exec();
}
