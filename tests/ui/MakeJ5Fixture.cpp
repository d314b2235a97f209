// Writes FOLDER/j5.sre, a J5 S-record file in the manufacturer's layout, and
// FOLDER/expected.bin, the binary image that converting it must give.

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include "UiTestSupport.h"

int main(int argc, char* argv[])
{
    QCoreApplication Application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarnwick_ui_fixture FOLDER\n");
        return 2;
    }
    const QDir Folder(QString::fromLocal8Bit(argv[1]));
    const QByteArray Image = RandomJ5Image();
    WriteFile(Folder.filePath("image.bin"), Image);
    WriteJ5Sre(Folder.filePath("image.bin"), Folder.filePath("j5.sre"));
    WriteFile(Folder.filePath("expected.bin"), ExpectedJ5Bin(Image));
    return 0;
}
