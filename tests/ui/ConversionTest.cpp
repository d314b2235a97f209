// Conversions run from the window: the window is locked and the bar moves,
// keys start nothing meanwhile, About opens in the middle, a close waits for
// the end, and the engine's messages reach the window's error box.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "Dialogs.h"
#include "FileAccess.h"
#include "UiTestSupport.h"
#include "unMain.h"

class tst_Conversion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void convertsWithTheWindowLocked();
    void keysStartNothingDuringAConversion();
    void aboutOpensInTheMiddleAndTheConversionResumes();
    void closeRequestedDuringAConversionWaitsForItsEnd();
    void handTypedNamesTakeTheKindOfTheLastDetection();
    void engineMessagesReachTheWindowsErrorBox();
    void typedNamesOfOneNewFileCreateNothing();
    void namesChosenInTheDialogsReachTheEngineWhole();
    void aRefusedBinToSreLeavesTheExistingOutput();
    void aFullDiskLeavesTheExistingOutput();
    void recordsOutOfOrderAreRefusedAndTheExistingOutputKept();

private:
    template <class TControl>
    TControl* Find(const char* Name) const
    {
        return FindControl<TControl>(*FWindow, Name);
    }
    // Chooses the J5 S-record file through the input dialog and names the output.
    void PrepareSreToBin();
    QString OutputName() const { return FOutput->filePath("out.bin"); }
    // The names and contents of the files in the output's folder.
    QMap<QString, QByteArray> OutputFolder() const;

    QTemporaryDir FFixtures;
    QByteArray FImage;
    std::unique_ptr<TTestSettings> FSettings;
    std::unique_ptr<TErrorLog> FErrors;
    std::unique_ptr<QTemporaryDir> FOutput;
    std::unique_ptr<TfmMain> FWindow;
};

void tst_Conversion::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    FImage = RandomJ5Image();
    WriteFile(FFixtures.filePath("j5.bin"), FImage);
    WriteJ5Sre(FFixtures.filePath("j5.bin"), FFixtures.filePath("j5.sre"));
    QCOMPARE(QFileInfo(FFixtures.filePath("j5.sre")).size(), qint64(SRESizes[fkJ5]));
}

void tst_Conversion::init()
{
    FSettings = std::make_unique<TTestSettings>();
    FErrors = std::make_unique<TErrorLog>();
    FOutput = std::make_unique<QTemporaryDir>();
    FWindow = std::make_unique<TfmMain>();
    QVERIFY(ShowActive(*FWindow));
}

void tst_Conversion::cleanup()
{
    FWindow.reset();
    FOutput.reset();
    FErrors.reset();
    FSettings.reset();
}

void tst_Conversion::PrepareSreToBin()
{
    TFileDialog::SetNextFileName(FFixtures.filePath("j5.sre"));
    QTest::mouseClick(Find<QPushButton>("btIFilename"), Qt::LeftButton);
    QCOMPARE(FWindow->windowTitle(), QStringLiteral("Tarnwick, Version 2.0 Stable - [J5 Firmware]"));
    QTest::keyClicks(Find<QLineEdit>("edOFilename"), OutputName());
}

void tst_Conversion::convertsWithTheWindowLocked()
{
    PrepareSreToBin();
    const QList<QWidget*> Locked{Find<QWidget>("btAbout"),    Find<QWidget>("btClose"),
                                 Find<QWidget>("btConvert"),  Find<QWidget>("gbProcess"),
                                 Find<QWidget>("gbSettings"), Find<QWidget>("gbIFilename"),
                                 Find<QWidget>("gbOFilename")};
    int Moves = 0;
    int UnlockedMoves = 0;
    int Highest = 0;
    connect(Find<QProgressBar>("pbProgress"), &QProgressBar::valueChanged, this, [&](int Value) {
        ++Moves;
        Highest = std::max(Highest, Value);
        if (Value != 0 && std::any_of(Locked.begin(), Locked.end(),
                                      [](const QWidget* W) { return W->isEnabled(); }))
            ++UnlockedMoves;
    });

    QTest::mouseClick(Find<QPushButton>("btConvert"), Qt::LeftButton);

    QVERIFY(FErrors->Texts.isEmpty());
    QVERIFY2(Moves > 80, "the bar moves with the records");
    QCOMPARE(UnlockedMoves, 0);
    QCOMPARE(Highest, 86);  // the J5 extent in a 4 MiB buffer
    QCOMPARE(Find<QProgressBar>("pbProgress")->value(), 0);
    for (const QWidget* Control : Locked)
        QVERIFY2(Control->isEnabled(), qPrintable(Control->objectName()));
    QVERIFY(ReadFile(OutputName()) == ExpectedJ5Bin(FImage));
}

void tst_Conversion::keysStartNothingDuringAConversion()
{
    PrepareSreToBin();
    auto* Progress = Find<QProgressBar>("pbProgress");
    bool Sent = false;
    AtProgress(Progress, 20, [&] {
        QWidget* Target = QApplication::focusWidget() ? QApplication::focusWidget() : FWindow.get();
        QTest::keyClick(Target, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(Target, Qt::Key_Return);
        QTest::keyClick(Target, Qt::Key_Escape);
        Sent = true;
    });
    // A second conversion would start by setting the bar back to 0 while the
    // window is still locked; the first one does so only after unlocking.
    auto* Convert = Find<QPushButton>("btConvert");
    int Restarts = 0;
    int Last = 0;
    connect(Progress, &QProgressBar::valueChanged, this, [&](int Value) {
        if (Value < Last && !Convert->isEnabled())
            ++Restarts;
        Last = Value;
    });

    QTest::keyClick(Find<QLineEdit>("edOFilename"), Qt::Key_C, Qt::ControlModifier);

    QVERIFY(Sent);
    QCOMPARE(Restarts, 0);
    QVERIFY(FWindow->isVisible());
    QVERIFY(FErrors->Texts.isEmpty());
    QVERIFY(ReadFile(OutputName()) == ExpectedJ5Bin(FImage));
}

void tst_Conversion::aboutOpensInTheMiddleAndTheConversionResumes()
{
    PrepareSreToBin();
    auto* Progress = Find<QProgressBar>("pbProgress");
    int AtOpen = -1;
    int AfterAWhile = -1;
    std::unique_ptr<QTimer> AboutWatch;
    AtProgress(Progress, 30, [&] {
        AboutWatch = WatchForModal("fmAbout", [&](QWidget* About) {
            AtOpen = Progress->value();
            QTest::qWait(50);
            AfterAWhile = Progress->value();
            QTest::mouseClick(About->findChild<QPushButton*>("btClose"), Qt::LeftButton);
        });
        QTest::keyClick(FWindow.get(), Qt::Key_A, Qt::ControlModifier);
    });

    QTest::keyClick(Find<QLineEdit>("edOFilename"), Qt::Key_C, Qt::ControlModifier);

    QVERIFY(AtOpen >= 30);
    QVERIFY(AtOpen < 86);
    QCOMPARE(AfterAWhile, AtOpen);  // the conversion waits for the About window
    QVERIFY(FErrors->Texts.isEmpty());
    QVERIFY(ReadFile(OutputName()) == ExpectedJ5Bin(FImage));
}

void tst_Conversion::closeRequestedDuringAConversionWaitsForItsEnd()
{
    PrepareSreToBin();
    auto* Progress = Find<QProgressBar>("pbProgress");
    bool OpenAfterCtrlX = false;
    bool CloseRefused = false;
    AtProgress(Progress, 20, [&] {
        QTest::keyClick(FWindow.get(), Qt::Key_X, Qt::ControlModifier);
        OpenAfterCtrlX = FWindow->isVisible();
        CloseRefused = !FWindow->close();  // as the close box would ask
    });

    QTest::keyClick(Find<QLineEdit>("edOFilename"), Qt::Key_C, Qt::ControlModifier);

    QVERIFY(OpenAfterCtrlX);
    QVERIFY(CloseRefused);
    QVERIFY(ReadFile(OutputName()) == ExpectedJ5Bin(FImage));
    QTRY_VERIFY(!FWindow->isVisible());
}

void tst_Conversion::handTypedNamesTakeTheKindOfTheLastDetection()
{
    auto* Direction = Find<QComboBox>("cbDirection");
    Direction->setFocus();
    QTest::keyClick(Direction, Qt::Key_Down);
    TFileDialog::SetNextFileName(FFixtures.filePath("j5.bin"));
    QTest::mouseClick(Find<QPushButton>("btIFilename"), Qt::LeftButton);
    // A switch there and back clears the fields but keeps the kind.
    QTest::keyClick(Direction, Qt::Key_Up);
    QTest::keyClick(Direction, Qt::Key_Down);
    QCOMPARE(Find<QLineEdit>("edIFilename")->text(), QString());

    const QString Output = FOutput->filePath("out.sre");
    QTest::keyClicks(Find<QLineEdit>("edIFilename"), FFixtures.filePath("j5.bin"));
    QTest::keyClicks(Find<QLineEdit>("edOFilename"), Output);
    QTest::keyClick(Find<QLineEdit>("edOFilename"), Qt::Key_Return);

    QVERIFY(FErrors->Texts.isEmpty());
    QVERIFY(ReadFile(Output) == ReadFile(FFixtures.filePath("j5.sre")));
}

void tst_Conversion::engineMessagesReachTheWindowsErrorBox()
{
    QTest::keyClicks(Find<QLineEdit>("edIFilename"), FOutput->filePath("missing.sre"));
    QTest::keyClicks(Find<QLineEdit>("edOFilename"), OutputName());
    QTest::keyClick(Find<QLineEdit>("edOFilename"), Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(FErrors->Texts, QStringList{"File not found."});
    QVERIFY(Find<QGroupBox>("gbIFilename")->isEnabled());
    QVERIFY(Find<QPushButton>("btConvert")->isEnabled());  // the end of a conversion enables it
    QVERIFY(!QFileInfo::exists(OutputName()));
}

void tst_Conversion::typedNamesOfOneNewFileCreateNothing()
{
    // The output's name is taken only by a finished conversion: a missing
    // input named as the output is not found, and not made.
    auto* Direction = Find<QComboBox>("cbDirection");
    Direction->setFocus();
    QTest::keyClick(Direction, Qt::Key_Down);
    const QString Name = FOutput->filePath("new.x");
    QTest::keyClicks(Find<QLineEdit>("edIFilename"), Name);
    QTest::keyClicks(Find<QLineEdit>("edOFilename"), Name);
    QTest::keyClick(Find<QLineEdit>("edOFilename"), Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(FErrors->Texts, QStringList{"File not found."});
    QVERIFY(Find<QPushButton>("btConvert")->isEnabled());
    QCOMPARE(QDir(FOutput->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Names longer than the fields' typing limit of 1,024 characters.
void tst_Conversion::namesChosenInTheDialogsReachTheEngineWhole()
{
    QString Folder = FOutput->path();
    while (Folder.size() <= 1024)
        Folder += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    QVERIFY(QDir().mkpath(Folder));
    const QString Input = Folder + QStringLiteral("/j5.sre");
    const QString Output = Folder + QStringLiteral("/out.bin");
    QVERIFY(QFile::link(FFixtures.filePath("j5.sre"), Input));

    TFileDialog::SetNextFileName(Input);
    QTest::mouseClick(Find<QPushButton>("btIFilename"), Qt::LeftButton);
    TFileDialog::SetNextFileName(Output);
    QTest::mouseClick(Find<QPushButton>("btOFilename"), Qt::LeftButton);
    QCOMPARE(Find<QLineEdit>("edIFilename")->text(), Input);
    QCOMPARE(Find<QLineEdit>("edOFilename")->text(), Output);
    QTest::mouseClick(Find<QPushButton>("btConvert"), Qt::LeftButton);

    QCOMPARE(FErrors->Texts, QStringList());
    QVERIFY(ReadFile(Output) == ExpectedJ5Bin(FImage));
}

QMap<QString, QByteArray> tst_Conversion::OutputFolder() const
{
    QMap<QString, QByteArray> Files;
    for (const QString& Name : QDir(FOutput->path()).entryList(QDir::Files | QDir::Hidden))
        Files[Name] = ReadFile(FOutput->filePath(Name));
    return Files;
}

// "Version not supported." comes once the image is loaded: the output the
// user had stays as it was, and nothing is left beside it.
void tst_Conversion::aRefusedBinToSreLeavesTheExistingOutput()
{
    auto* Direction = Find<QComboBox>("cbDirection");
    Direction->setFocus();
    QTest::keyClick(Direction, Qt::Key_Down);
    TFileDialog::SetNextFileName(MakeFileOfSize(FOutput->filePath("full.bin"), BINSizes[fkFullFlash]));
    QTest::mouseClick(Find<QPushButton>("btIFilename"), Qt::LeftButton);
    auto* Original = Find<QCheckBox>("cbOriginal");
    QVERIFY(Original->isChecked());  // a full flash image is written as one run...
    QTest::mouseClick(Original, Qt::LeftButton);  // ...unless the user clears it
    const QString Output = FOutput->filePath("out.sre");
    WriteFile(Output, "the user's earlier output");
    QTest::keyClicks(Find<QLineEdit>("edOFilename"), Output);
    const QMap<QString, QByteArray> Before = OutputFolder();

    QTest::mouseClick(Find<QPushButton>("btConvert"), Qt::LeftButton);

    QCOMPARE(FErrors->Texts, QStringList{"Version not supported."});
    QCOMPARE(OutputFolder(), Before);
    QVERIFY(Find<QPushButton>("btConvert")->isEnabled());
}

// A disk that fills up while the output is written, played by the file
// system's test seam: the box says so, and the earlier output is kept.
void tst_Conversion::aFullDiskLeavesTheExistingOutput()
{
    PrepareSreToBin();
    WriteFile(OutputName(), "the user's earlier output");
    const QMap<QString, QByteArray> Before = OutputFolder();
    const TFileFaultScope FullDisk([](TFileOp Op, const std::string& FileName, std::int64_t) {
        return Op == TFileOp::Write && FileName.find(".tarnwick-") != std::string::npos ? ENOSPC : 0;
    });

    QTest::mouseClick(Find<QPushButton>("btConvert"), Qt::LeftButton);

    QCOMPARE(FErrors->Texts, QStringList{"File write error."});
    QCOMPARE(OutputFolder(), Before);
    QVERIFY(Find<QGroupBox>("gbIFilename")->isEnabled());
}

// The last two records of the J5 file swapped: the image would end before
// the data of the last one, which the conversion refuses to drop.
void tst_Conversion::recordsOutOfOrderAreRefusedAndTheExistingOutputKept()
{
    QByteArray Text = ReadFile(FFixtures.filePath("j5.sre"));
    const qsizetype End = Text.lastIndexOf("\r\nS7") + 2;
    const qsizetype Last = Text.lastIndexOf("\r\nS3", End - 3) + 2;
    const qsizetype BeforeLast = Text.lastIndexOf("\r\nS3", Last - 3) + 2;
    Text.replace(BeforeLast, End - BeforeLast, Text.mid(Last, End - Last) + Text.mid(BeforeLast, Last - BeforeLast));
    const QString Input = FOutput->filePath("swapped.sre");
    WriteFile(Input, Text);
    TFileDialog::SetNextFileName(Input);
    QTest::mouseClick(Find<QPushButton>("btIFilename"), Qt::LeftButton);
    QCOMPARE(FWindow->windowTitle(), QStringLiteral("Tarnwick, Version 2.0 Stable - [J5 Firmware]"));
    WriteFile(OutputName(), "the user's earlier output");
    QTest::keyClicks(Find<QLineEdit>("edOFilename"), OutputName());
    const QMap<QString, QByteArray> Before = OutputFolder();

    QTest::mouseClick(Find<QPushButton>("btConvert"), Qt::LeftButton);

    QCOMPARE(FErrors->Texts, QStringList{"Incorrect file format."});
    QCOMPARE(OutputFolder(), Before);
    QVERIFY(Find<QPushButton>("btConvert")->isEnabled());
}

QTEST_MAIN(tst_Conversion)
#include "ConversionTest.moc"
