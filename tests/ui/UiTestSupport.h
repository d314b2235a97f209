#pragma once
// Helpers shared by the window tests: a settings location of their own, a
// log of the error boxes shown, files of given sizes, the J5 fixture, and
// ways to act from inside a running conversion or a modal window.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QProgressBar;

// Points the per-user settings at a temporary folder for the lifetime of the
// object, so that no test reads or writes the user's own.
class TTestSettings {
public:
    TTestSettings();
    QString FileName() const;  // where the program's store lives now
    void Write(const QByteArray& Content) const;
    QByteArray Read() const;

private:
    QTemporaryDir FFolder;
};

// Records the texts of the error boxes instead of showing them.
class TErrorLog {
public:
    TErrorLog();
    ~TErrorLog();
    TErrorLog(const TErrorLog&) = delete;
    TErrorLog& operator=(const TErrorLog&) = delete;

    QStringList Texts;
};

// A file of Size bytes (sparse: detection only looks at the size).
QString MakeFileOfSize(const QString& FileName, qint64 Size);

void WriteFile(const QString& FileName, const QByteArray& Bytes);
QByteArray ReadFile(const QString& FileName);

// A binary image of the J5 size, of pseudo-random bytes from a fixed seed.
QByteArray RandomJ5Image();
// Writes Image as a J5 S-record file in the manufacturer's layout (through the
// conversion driver, as "BIN to SRE" would).
void WriteJ5Sre(const QString& BinName, const QString& SreName);
// What loading that S-record file gives back: the image, except the bytes
// that the J5 layout does not write (0xBAC up to 0x10000), which stay 0xFF.
QByteArray ExpectedJ5Bin(const QByteArray& Image);

// Shows Window and waits until it is the active window.
bool ShowActive(QWidget& Window);

// The control of Window named Name; ends the test run when there is none.
template <class TControl>
TControl* FindControl(const QWidget& Window, const char* Name)
{
    auto* Control = Window.findChild<TControl*>(QLatin1String(Name));
    if (Control == nullptr)
        qFatal("no control %s", Name);
    return Control;
}

// Runs Action once from the event loop, as soon as the progress bar has
// reached Position (that is, in the middle of a conversion).
void AtProgress(QProgressBar* Bar, int Position, std::function<void()> Action);

// Runs Action once on the modal window named Name (object name or class
// name) as soon as it is open, for as long as the returned watch lives.
std::unique_ptr<QTimer> WatchForModal(const QString& Name, std::function<void(QWidget* Modal)> Action);
