#include "UiTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>
#include <random>

#include "ConversionDriver.h"
#include "Dialogs.h"

TTestSettings::TTestSettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FFolder.path());
}

QString TTestSettings::FileName() const
{
    return FFolder.filePath(QStringLiteral("Tarnwick.conf"));
}

void TTestSettings::Write(const QByteArray& Content) const
{
    WriteFile(FileName(), Content);
}

QByteArray TTestSettings::Read() const
{
    return ReadFile(FileName());
}

TErrorLog::TErrorLog()
{
    TMessageBox::SetRecorder([this](const QString& Text) { Texts << Text; });
}

TErrorLog::~TErrorLog()
{
    TMessageBox::SetRecorder({});
}

QString MakeFileOfSize(const QString& FileName, qint64 Size)
{
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly) || !File.resize(Size))
        qFatal("cannot make %s", qPrintable(FileName));
    return FileName;
}

void WriteFile(const QString& FileName, const QByteArray& Bytes)
{
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
        qFatal("cannot write %s", qPrintable(FileName));
}

QByteArray ReadFile(const QString& FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

QByteArray RandomJ5Image()
{
    std::mt19937 Generator(20020604);
    QByteArray Image(BINSizes[fkJ5], '\0');
    for (char& Byte : Image)
        Byte = static_cast<char>(Generator() & 0xFF);
    return Image;
}

void WriteJ5Sre(const QString& BinName, const QString& SreName)
{
    TConversionDriver Driver({
        .SetControlsEnabled = [](bool) {},
        .SetProgress = [](std::int32_t) {},
        .ProcessMessages = [] {},
        .ErrorBox = [](const TFailure& Failure) { qFatal("%s", Failure.Text()); },
    });
    TConversionRequest Request;
    Request.InputName = QFile::encodeName(BinName).toStdString();
    Request.OutputName = QFile::encodeName(SreName).toStdString();
    Request.Direction = DirectionBinToSre;
    Request.FirmwareKind = fkJ5;
    Driver.RunConversion(Request);
}

QByteArray ExpectedJ5Bin(const QByteArray& Image)
{
    QByteArray Expected = Image;
    const qsizetype FirstRunEnd = J5Regions[0];
    Expected.replace(FirstRunEnd, 0x10000 - FirstRunEnd, QByteArray(0x10000 - FirstRunEnd, '\xFF'));
    return Expected;
}

bool ShowActive(QWidget& Window)
{
    Window.show();
    Window.activateWindow();
    return QTest::qWaitForWindowActive(&Window);
}

void AtProgress(QProgressBar* Bar, int Position, std::function<void()> Action)
{
    auto Connection = std::make_shared<QMetaObject::Connection>();
    *Connection = QObject::connect(Bar, &QProgressBar::valueChanged, Bar,
                                   [Connection, Position, Action = std::move(Action)](int Value) {
                                       if (Value < Position)
                                           return;
                                       QObject::disconnect(*Connection);
                                       // From the event loop, as a user's input would come.
                                       QTimer::singleShot(0, Action);
                                   });
}

std::unique_ptr<QTimer> WatchForModal(const QString& Name,
                                      std::function<void(QWidget* Modal)> Action)
{
    auto Poll = std::make_unique<QTimer>();
    QTimer* Timer = Poll.get();
    QObject::connect(Timer, &QTimer::timeout, Timer, [Timer, Name, Action = std::move(Action)] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (Modal == nullptr || !Modal->isVisible() ||
            (Modal->objectName() != Name && !Modal->inherits(qPrintable(Name))))
            return;
        Timer->stop();
        Action(Modal);
    });
    Timer->start(0);
    return Poll;
}
