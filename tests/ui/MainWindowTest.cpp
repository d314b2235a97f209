// The main window driven by keys and clicks: its design, the direction
// switch, the detection of the input file, the dialogs and the keyboard.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QMimeData>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <memory>
#include <utility>

#include "Dialogs.h"
#include "FileAccess.h"
#include "UiTestSupport.h"
#include "unMain.h"

namespace {

const QString MainCaption = QStringLiteral("Tarnwick, Version 2.0 Stable");

QString CaptionOf(const char* KindName)
{
    return MainCaption + QStringLiteral(" - [") + QLatin1String(KindName) + QLatin1Char(']');
}

QString TextOf(const QWidget* Control)
{
    if (auto* Group = qobject_cast<const QGroupBox*>(Control))
        return Group->title();
    if (auto* Button = qobject_cast<const QAbstractButton*>(Control))
        return Button->text();
    if (auto* Edit = qobject_cast<const QLineEdit*>(Control))
        return Edit->text();
    return {};
}

enum class TOutcome { Nothing, OutputNameMissing, AboutOpened, WindowClosed };

}  // namespace

Q_DECLARE_METATYPE(TOutcome)

class tst_MainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void design_data();
    void design();
    void windowAtStart();
    void tabOrder();
    void directionSwitch();
    void selectingTheShownDirectionChangesNothing();
    void detection_data();
    void detection();
    void refusedFileKeepsTheCaptionOfTheEarlierKind();
    void fullFlashStaysCheckedAcrossASwitch();
    void cancelledInputDialogEnablesConvert();
    void outputDialogFillsTheFieldOnly();
    void typingStopsAtTheLimitAlsoAfterALongerChosenName();
    void realDialogsAddTheSuffixOfferTheLastNameAndConfirmOverwriting();
    void keyboard_data();
    void keyboard();
    void droppedFiles();
    void filesDroppedWhileAModalWindowIsOpenAreIgnored_data();
    void filesDroppedWhileAModalWindowIsOpenAreIgnored();

private:
    template <class TControl>
    TControl* Find(const char* Name) const
    {
        return FindControl<TControl>(*FWindow, Name);
    }
    void ChooseDirection(int Direction);
    void ChooseInputFile(const QString& FileName);
    void DropFile(QWidget* Target, const QString& FileName);
    static std::pair<bool, bool> OfferDrop(QWidget* Target, const QString& FileName);

    std::unique_ptr<TTestSettings> FSettings;
    std::unique_ptr<TErrorLog> FErrors;
    std::unique_ptr<QTemporaryDir> FFolder;
    std::unique_ptr<TfmMain> FWindow;
};

void tst_MainWindow::initTestCase()
{
    // Closing a window is checked many times; the test goes on afterwards.
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_MainWindow::init()
{
    FSettings = std::make_unique<TTestSettings>();
    FErrors = std::make_unique<TErrorLog>();
    FFolder = std::make_unique<QTemporaryDir>();
    FWindow = std::make_unique<TfmMain>();
    QVERIFY(ShowActive(*FWindow));
}

void tst_MainWindow::cleanup()
{
    FWindow.reset();
    FErrors.reset();
    FFolder.reset();
    FSettings.reset();
}

void tst_MainWindow::ChooseDirection(int Direction)
{
    auto* Direction_ = Find<QComboBox>("cbDirection");
    Direction_->setFocus();
    QTest::keyClick(Direction_, Direction == 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(Direction_->currentIndex(), Direction);
}

void tst_MainWindow::ChooseInputFile(const QString& FileName)
{
    TFileDialog::SetNextFileName(FileName);
    QTest::mouseClick(Find<QPushButton>("btIFilename"), Qt::LeftButton);
}

void tst_MainWindow::design_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("gbIFilename") << "fmMain" << QRect(8, 8, 449, 49) << " Input File Name (*.sre) ";
    QTest::newRow("edIFilename") << "gbIFilename" << QRect(8, 18, 401, 21) << "";
    QTest::newRow("btIFilename") << "gbIFilename" << QRect(410, 18, 30, 21) << "...";
    QTest::newRow("gbOFilename") << "fmMain" << QRect(8, 64, 449, 49) << " Output File Name (*.bin) ";
    QTest::newRow("edOFilename") << "gbOFilename" << QRect(8, 18, 401, 21) << "";
    QTest::newRow("btOFilename") << "gbOFilename" << QRect(410, 18, 30, 21) << "...";
    QTest::newRow("gbSettings") << "fmMain" << QRect(8, 120, 305, 49) << " Settings ";
    QTest::newRow("cbDirection") << "gbSettings" << QRect(8, 18, 97, 21) << "";
    QTest::newRow("cbOriginal") << "gbSettings" << QRect(113, 20, 185, 17)
                                << "Ignore original firmware format";
    QTest::newRow("btAbout") << "fmMain" << QRect(8, 176, 75, 25) << "&About";
    QTest::newRow("btConvert") << "fmMain" << QRect(306, 176, 75, 25) << "&Convert";
    QTest::newRow("btClose") << "fmMain" << QRect(382, 176, 75, 25) << "Close";
    QTest::newRow("gbProcess") << "fmMain" << QRect(320, 120, 137, 49) << " Process Status ";
    QTest::newRow("pbProgress") << "gbProcess" << QRect(8, 16, 121, 25) << "";
}

void tst_MainWindow::design()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    const auto* Control = Find<QWidget>(QTest::currentDataTag());
    QCOMPARE(Control->parentWidget()->objectName(), parent);
    QCOMPARE(Control->geometry(), geometry);
    QCOMPARE(TextOf(Control), text);
    QCOMPARE(Control->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(Control->font().pixelSize(), 11);
}

void tst_MainWindow::windowAtStart()
{
    QCOMPARE(FWindow->objectName(), QStringLiteral("fmMain"));
    QCOMPARE(FWindow->windowTitle(), MainCaption);
    QCOMPARE(FWindow->size(), QSize(464, 208));
    QCOMPARE(FWindow->minimumSize(), FWindow->maximumSize());
    QVERIFY(!FWindow->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(FWindow->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    const QPoint ScreenCentre = FWindow->screen()->availableGeometry().center();
    QVERIFY((FWindow->frameGeometry().center() - ScreenCentre).manhattanLength() <= 4);

    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>("edIFilename"));
    for (const char* Name : {"edIFilename", "edOFilename"})
        QCOMPARE(Find<QLineEdit>(Name)->maxLength(), 1024);
    const auto* Direction = Find<QComboBox>("cbDirection");
    QVERIFY(!Direction->isEditable());
    QCOMPARE(Direction->count(), 2);
    QCOMPARE(Direction->itemText(0), QStringLiteral("SRE to BIN"));
    QCOMPARE(Direction->itemText(1), QStringLiteral("BIN to SRE"));
    QCOMPARE(Direction->currentIndex(), 0);
    QVERIFY(!Find<QCheckBox>("cbOriginal")->isChecked());
    QVERIFY(!Find<QCheckBox>("cbOriginal")->isEnabled());
    QVERIFY(!Find<QPushButton>("btConvert")->isEnabled());
    QVERIFY(Find<QPushButton>("btConvert")->isDefault());
    const auto* Progress = Find<QProgressBar>("pbProgress");
    QCOMPARE(Progress->minimum(), 0);
    QCOMPARE(Progress->maximum(), 100);
    QCOMPARE(Progress->value(), 0);

    const auto* Open = Find<TFileDialog>("openDialog");
    QCOMPARE(Open->Title, QStringLiteral("Open Sony SRE File"));
    QCOMPARE(Open->Filter, QStringLiteral("Sony SRE Files (*.sre)"));
    QCOMPARE(Open->DefaultSuffix, QStringLiteral("sre"));
    const auto* Save = Find<TFileDialog>("saveDialog");
    QCOMPARE(Save->Title, QStringLiteral("Save Binary File"));
    QCOMPARE(Save->Filter, QStringLiteral("Binary Files (*.bin)"));
    QCOMPARE(Save->DefaultSuffix, QStringLiteral("bin"));

    const QList<std::pair<const char*, QKeySequence>> Commands{
        {"acIFilename", {}}, {"acOFilename", {}}, {"acDirection", {}},
        {"acAbout", QKeySequence(QStringLiteral("Ctrl+A"))},
        {"acConvert", QKeySequence(QStringLiteral("Ctrl+C"))},
        {"acClose", QKeySequence(QStringLiteral("Ctrl+X"))}};
    for (const auto& [Name, Shortcut] : Commands)
        QCOMPARE(Find<QAction>(Name)->shortcut(), Shortcut);
}

void tst_MainWindow::tabOrder()
{
    // Every control enabled: BIN to SRE enables the check box, a cancelled
    // input dialog enables Convert.
    ChooseDirection(1);
    ChooseInputFile(QString());
    Find<QLineEdit>("edIFilename")->setFocus();

    QStringList Visited;
    for (int Step = 0; Step < 9; ++Step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(Visited, QStringList({"btIFilename", "edOFilename", "btOFilename", "cbDirection",
                                   "cbOriginal", "btAbout", "btConvert", "btClose",
                                   "edIFilename"}));
}

void tst_MainWindow::directionSwitch()
{
    auto* Input = Find<QLineEdit>("edIFilename");
    auto* Output = Find<QLineEdit>("edOFilename");
    auto* Original = Find<QCheckBox>("cbOriginal");
    ChooseInputFile(MakeFileOfSize(FFolder->filePath("j5.sre"), SRESizes[fkJ5]));
    QCOMPARE(FWindow->windowTitle(), CaptionOf("J5 Firmware"));
    QTest::keyClicks(Output, "out.bin");

    ChooseDirection(1);
    QCOMPARE(Input->text(), QString());
    QCOMPARE(Output->text(), QString());
    QCOMPARE(FWindow->windowTitle(), MainCaption);
    QCOMPARE(Find<QGroupBox>("gbIFilename")->title(), QStringLiteral(" Input File Name (*.bin) "));
    QCOMPARE(Find<QGroupBox>("gbOFilename")->title(), QStringLiteral(" Output File Name (*.sre) "));
    QVERIFY(Original->isEnabled());
    QVERIFY(Find<QPushButton>("btConvert")->isEnabled());  // the switch leaves it alone
    const auto* Open = Find<TFileDialog>("openDialog");
    const auto* Save = Find<TFileDialog>("saveDialog");
    QCOMPARE(Open->Title, QStringLiteral("Open Binary File"));
    QCOMPARE(Open->Filter, QStringLiteral("Binary Files (*.bin)"));
    QCOMPARE(Open->DefaultSuffix, QStringLiteral("bin"));
    QCOMPARE(Save->Title, QStringLiteral("Save Sony SRE File"));
    QCOMPARE(Save->Filter, QStringLiteral("Sony SRE Files (*.sre)"));
    QCOMPARE(Save->DefaultSuffix, QStringLiteral("sre"));
    QCOMPARE(Open->FileName, FFolder->filePath("j5.sre"));  // the dialog keeps its last name

    QTest::mouseClick(Original, Qt::LeftButton);
    QVERIFY(Original->isChecked());
    QTest::keyClicks(Input, "in.bin");
    ChooseDirection(0);
    QCOMPARE(Input->text(), QString());
    QVERIFY(!Original->isChecked());
    QVERIFY(!Original->isEnabled());
    QCOMPARE(Find<QGroupBox>("gbIFilename")->title(), QStringLiteral(" Input File Name (*.sre) "));
    QCOMPARE(Open->Title, QStringLiteral("Open Sony SRE File"));
    QCOMPARE(Save->Title, QStringLiteral("Save Binary File"));
    QVERIFY(FErrors->Texts.isEmpty());
}

void tst_MainWindow::selectingTheShownDirectionChangesNothing()
{
    ChooseInputFile(MakeFileOfSize(FFolder->filePath("z7.sre"), SRESizes[fkZ7]));
    QTest::keyClicks(Find<QLineEdit>("edOFilename"), "out.bin");
    auto* Direction = Find<QComboBox>("cbDirection");
    Direction->setFocus();
    QTest::keyClick(Direction, Qt::Key_Up);  // already on the first item

    QCOMPARE(Find<QLineEdit>("edIFilename")->text(), FFolder->filePath("z7.sre"));
    QCOMPARE(Find<QLineEdit>("edOFilename")->text(), QStringLiteral("out.bin"));
    QCOMPARE(FWindow->windowTitle(), CaptionOf("Z7 Firmware"));
}

void tst_MainWindow::detection_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<qint64>("size");  // -1: no such file; -2: it cannot be opened; -3: nor closed
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("nameKept");
    QTest::addColumn<bool>("convertEnabled");
    QTest::addColumn<bool>("originalChecked");  // BIN to SRE rows start with it checked

    const QString Refused = QStringLiteral("Incorrect file format.");
    const QString NotFound = QStringLiteral("File not found.");
    QTest::newRow("SRE to BIN, J5") << 0 << qint64(SRESizes[fkJ5]) << CaptionOf("J5 Firmware")
                                    << "" << true << true << false;
    QTest::newRow("SRE to BIN, Z5") << 0 << qint64(SRESizes[fkZ5]) << CaptionOf("Z5 Firmware")
                                    << "" << true << true << false;
    QTest::newRow("SRE to BIN, full flash")
        << 0 << qint64(SRESizes[fkFullFlash]) << CaptionOf("Full Flash Image") << "" << true
        << true << true;
    QTest::newRow("BIN to SRE, J6") << 1 << qint64(BINSizes[fkJ6]) << CaptionOf("J6 Firmware")
                                    << "" << true << true << false;
    QTest::newRow("BIN to SRE, full flash")
        << 1 << qint64(BINSizes[fkFullFlash]) << CaptionOf("Full Flash Image") << "" << true
        << true << true;
    QTest::newRow("SRE to BIN, a binary size") << 0 << qint64(BINSizes[fkJ5]) << MainCaption
                                               << Refused << false << false << false;
    QTest::newRow("BIN to SRE, one byte over J7") << 1 << qint64(BINSizes[fkJ7] + 1)
                                                  << MainCaption << Refused << false << false
                                                  << true;
    QTest::newRow("empty file") << 0 << qint64(0) << MainCaption << Refused << false << false
                                << false;
    QTest::newRow("no such file") << 0 << qint64(-1) << MainCaption << NotFound << true << false
                                  << false;
    QTest::newRow("unreadable file") << 1 << qint64(-2) << MainCaption << NotFound << true
                                     << false << true;
    QTest::newRow("failing file system")
        << 0 << qint64(-3) << MainCaption
        << "Cannot read \"%1\": Input/output error (errno 5)" << true << false << false;
}

void tst_MainWindow::detection()
{
    QFETCH(int, direction);
    QFETCH(qint64, size);
    QFETCH(QString, caption);
    QFETCH(QString, error);
    QFETCH(bool, nameKept);
    QFETCH(bool, convertEnabled);
    QFETCH(bool, originalChecked);

    auto* Original = Find<QCheckBox>("cbOriginal");
    ChooseDirection(direction);
    if (direction == 1)
        QTest::mouseClick(Original, Qt::LeftButton);
    const QString Name = FFolder->filePath("input");
    if (size != -1)
        MakeFileOfSize(Name, size < 0 ? SRESizes[fkJ6] : size);
    const std::string Faulty = QFile::encodeName(Name).toStdString();
    TFileFaultScope Faults([&](TFileOp Op, const std::string& FileName, std::int64_t) {
        if (FileName != Faulty)
            return 0;
        if (size == -2 && Op == TFileOp::Open)
            return EACCES;
        return size == -3 && Op == TFileOp::Close ? EIO : 0;
    });

    ChooseInputFile(Name);

    if (error.contains("%1"))
        error = error.arg(Name);
    QCOMPARE(FErrors->Texts, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(FWindow->windowTitle(), caption);
    QCOMPARE(Find<QLineEdit>("edIFilename")->text(), nameKept ? Name : QString());
    QCOMPARE(Find<QPushButton>("btConvert")->isEnabled(), convertEnabled);
    QCOMPARE(Original->isChecked(), originalChecked);
    QCOMPARE(Original->isEnabled(), direction == 1);
}

void tst_MainWindow::refusedFileKeepsTheCaptionOfTheEarlierKind()
{
    ChooseInputFile(MakeFileOfSize(FFolder->filePath("j7.sre"), SRESizes[fkJ7]));
    ChooseInputFile(MakeFileOfSize(FFolder->filePath("odd.sre"), 12345));

    QCOMPARE(FErrors->Texts, QStringList{"Incorrect file format."});
    QCOMPARE(FWindow->windowTitle(), CaptionOf("J7 Firmware"));
    QCOMPARE(Find<QLineEdit>("edIFilename")->text(), QString());
    QVERIFY(!Find<QPushButton>("btConvert")->isEnabled());
}

void tst_MainWindow::fullFlashStaysCheckedAcrossASwitch()
{
    auto* Original = Find<QCheckBox>("cbOriginal");
    ChooseInputFile(MakeFileOfSize(FFolder->filePath("flash.sre"), SRESizes[fkFullFlash]));
    QVERIFY(Original->isChecked());
    QVERIFY(!Original->isEnabled());

    ChooseDirection(1);
    QVERIFY(Original->isChecked());
    QVERIFY(Original->isEnabled());
}

void tst_MainWindow::cancelledInputDialogEnablesConvert()
{
    ChooseInputFile(QString());
    QVERIFY(Find<QPushButton>("btConvert")->isEnabled());
    QCOMPARE(FWindow->windowTitle(), MainCaption);

    QTest::keyClick(Find<QLineEdit>("edIFilename"), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(FErrors->Texts, QStringList{"Please enter input file name."});
}

void tst_MainWindow::outputDialogFillsTheFieldOnly()
{
    const QString Name = FFolder->filePath("out.bin");
    TFileDialog::SetNextFileName(Name);
    QTest::mouseClick(Find<QPushButton>("btOFilename"), Qt::LeftButton);
    QCOMPARE(Find<QLineEdit>("edOFilename")->text(), Name);
    QCOMPARE(Find<TFileDialog>("saveDialog")->FileName, Name);
    QVERIFY(!Find<QPushButton>("btConvert")->isEnabled());
    QCOMPARE(FWindow->windowTitle(), MainCaption);

    TFileDialog::SetNextFileName(QString());  // cancelled: the field keeps its name
    QTest::mouseClick(Find<QPushButton>("btOFilename"), Qt::LeftButton);
    QCOMPARE(Find<QLineEdit>("edOFilename")->text(), Name);
    QVERIFY(FErrors->Texts.isEmpty());
}

void tst_MainWindow::typingStopsAtTheLimitAlsoAfterALongerChosenName()
{
    auto* Output = Find<QLineEdit>("edOFilename");
    const QString Chosen = QLatin1Char('/') + QString(1100, QLatin1Char('c'));
    TFileDialog::SetNextFileName(Chosen);
    QTest::mouseClick(Find<QPushButton>("btOFilename"), Qt::LeftButton);
    QCOMPARE(Output->text(), Chosen);

    QTest::keyClick(Output, Qt::Key_End);
    QTest::keyClicks(Output, "x");  // a full field takes nothing more
    QCOMPARE(Output->text(), Chosen);
    Output->selectAll();
    QTest::keyClicks(Output, QString(1030, QLatin1Char('t')));
    QCOMPARE(Output->text(), QString(1024, QLatin1Char('t')));
}

// The real file dialogs, once, to see their settings at work.
void tst_MainWindow::realDialogsAddTheSuffixOfferTheLastNameAndConfirmOverwriting()
{
    Find<TFileDialog>("openDialog")->FileName = FFolder->filePath("first.sre");
    QString Offered;
    QString OpenTitle;
    QStringList OpenFilters;
    auto OpenWatch = WatchForModal("openDialog", [&](QWidget* Modal) {
        auto* Dialog = qobject_cast<QFileDialog*>(Modal);
        auto* NameEdit = Dialog->findChild<QLineEdit*>("fileNameEdit");
        Offered = NameEdit->text();
        OpenTitle = Dialog->windowTitle();
        OpenFilters = Dialog->nameFilters();
        NameEdit->clear();
        QTest::keyClicks(NameEdit, "second");
        QTest::keyClick(NameEdit, Qt::Key_Return);
    });
    QTest::mouseClick(Find<QPushButton>("btIFilename"), Qt::LeftButton);

    QCOMPARE(Offered, QStringLiteral("first.sre"));
    QCOMPARE(OpenTitle, QStringLiteral("Open Sony SRE File"));
    QCOMPARE(OpenFilters, QStringList{"Sony SRE Files (*.sre)"});
    QCOMPARE(Find<QLineEdit>("edIFilename")->text(), FFolder->filePath("second.sre"));
    QCOMPARE(FErrors->Texts, QStringList{"File not found."});

    MakeFileOfSize(FFolder->filePath("taken.bin"), 1);
    Find<TFileDialog>("saveDialog")->FileName = FFolder->filePath("other.bin");
    QString Question;
    std::unique_ptr<QTimer> QuestionWatch;
    auto SaveWatch = WatchForModal("saveDialog", [&](QWidget* Modal) {
        auto* Dialog = qobject_cast<QFileDialog*>(Modal);
        QuestionWatch = WatchForModal("QMessageBox", [&](QWidget* Box) {
            Question = qobject_cast<QMessageBox*>(Box)->text();
            qobject_cast<QMessageBox*>(Box)->button(QMessageBox::Yes)->click();
        });
        auto* NameEdit = Dialog->findChild<QLineEdit*>("fileNameEdit");
        NameEdit->clear();
        QTest::keyClicks(NameEdit, "taken");
        QTest::keyClick(NameEdit, Qt::Key_Return);
    });
    QTest::mouseClick(Find<QPushButton>("btOFilename"), Qt::LeftButton);

    QVERIFY2(Question.contains("taken.bin"), qPrintable(Question));
    QCOMPARE(Find<QLineEdit>("edOFilename")->text(), FFolder->filePath("taken.bin"));
}

void tst_MainWindow::keyboard_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("convertEnabled");
    QTest::addColumn<TOutcome>("outcome");

    const int Ctrl = Qt::ControlModifier;
    const int Alt = Qt::AltModifier;
    QTest::newRow("Ctrl+C in an edit, Convert disabled")
        << "edIFilename" << int(Qt::Key_C) << Ctrl << false << TOutcome::OutputNameMissing;
    QTest::newRow("Ctrl+C on the About button")
        << "btAbout" << int(Qt::Key_C) << Ctrl << true << TOutcome::OutputNameMissing;
    QTest::newRow("Ctrl+X in an edit") << "edIFilename" << int(Qt::Key_X) << Ctrl << false
                                       << TOutcome::WindowClosed;
    QTest::newRow("Ctrl+A in an edit") << "edIFilename" << int(Qt::Key_A) << Ctrl << false
                                       << TOutcome::AboutOpened;
    QTest::newRow("Enter in an edit, Convert enabled")
        << "edOFilename" << int(Qt::Key_Return) << 0 << true << TOutcome::OutputNameMissing;
    QTest::newRow("Enter in an edit, Convert disabled")
        << "edIFilename" << int(Qt::Key_Return) << 0 << false << TOutcome::Nothing;
    QTest::newRow("keypad Enter in the direction list")
        << "cbDirection" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true
        << TOutcome::OutputNameMissing;
    QTest::newRow("Enter on the About button")
        << "btAbout" << int(Qt::Key_Return) << 0 << true << TOutcome::AboutOpened;
    QTest::newRow("Esc in an edit") << "edIFilename" << int(Qt::Key_Escape) << 0 << false
                                    << TOutcome::WindowClosed;
    QTest::newRow("Alt+C, Convert enabled") << "edIFilename" << int(Qt::Key_C) << Alt << true
                                            << TOutcome::OutputNameMissing;
    QTest::newRow("Alt+C, Convert disabled") << "edIFilename" << int(Qt::Key_C) << Alt << false
                                             << TOutcome::Nothing;
    QTest::newRow("Alt+A") << "edOFilename" << int(Qt::Key_A) << Alt << false
                           << TOutcome::AboutOpened;
}

// Every row starts with a selected name in the input field and a known
// clipboard: no key may copy, cut or select instead of running its command.
void tst_MainWindow::keyboard()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, convertEnabled);
    QFETCH(TOutcome, outcome);

    auto* Input = Find<QLineEdit>("edIFilename");
    if (convertEnabled)
        ChooseInputFile(QString());
    QVERIFY(Find<QPushButton>("btConvert")->isEnabled() == convertEnabled);
    Input->setText("abc");
    Input->selectAll();
    QApplication::clipboard()->setText("clip");
    auto* Focus = Find<QWidget>(qPrintable(focus));
    Focus->setFocus();
    QCOMPARE(QApplication::focusWidget(), Focus);

    bool AboutOpened = false;
    auto AboutWatch = WatchForModal("fmAbout", [&](QWidget* About) {
        AboutOpened = true;
        QTest::keyClick(About, Qt::Key_Escape);
    });
    QTest::keyClick(Focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // An access key presses its button visibly and clicks it a moment later.
    QTRY_VERIFY(!Find<QPushButton>("btAbout")->isDown() && !Find<QPushButton>("btConvert")->isDown());

    QCOMPARE(FErrors->Texts, outcome == TOutcome::OutputNameMissing
                                 ? QStringList{"Please enter output file name."}
                                 : QStringList());
    QCOMPARE(AboutOpened, outcome == TOutcome::AboutOpened);
    QCOMPARE(FWindow->isVisible(), outcome != TOutcome::WindowClosed);
    QCOMPARE(Input->text(), QStringLiteral("abc"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clip"));
}

// As a file manager drags a file: it enters, then it is dropped; whether
// the window took either.
std::pair<bool, bool> tst_MainWindow::OfferDrop(QWidget* Target, const QString& FileName)
{
    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(FileName)});
    const QPoint Centre = Target->rect().center();
    QDragEnterEvent Enter(Centre, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Enter);
    QDropEvent Drop(QPointF(Centre), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Drop);
    return {Enter.isAccepted(), Drop.isAccepted()};
}

void tst_MainWindow::DropFile(QWidget* Target, const QString& FileName)
{
    const auto [Entered, Dropped] = OfferDrop(Target, FileName);
    QVERIFY(Entered);
    QVERIFY(Dropped);
}

// A file dropped on the output field is its name; dropped anywhere else it is
// the input, and the direction list follows it; never dropped in as text.
void tst_MainWindow::droppedFiles()
{
    const QString J5 = MakeFileOfSize(FFolder->filePath("j5.sre"), SRESizes[fkJ5]);
    const QString Odd = MakeFileOfSize(FFolder->filePath("odd.sre"), 77);
    auto* Input = Find<QLineEdit>("edIFilename");
    auto* Output = Find<QLineEdit>("edOFilename");

    DropFile(Output, Odd);
    QCOMPARE(Output->text(), Odd);
    QCOMPARE(FWindow->windowTitle(), MainCaption);

    DropFile(FWindow.get(), J5);
    QCOMPARE(Input->text(), J5);
    QCOMPARE(FWindow->windowTitle(), CaptionOf("J5 Firmware"));
    QVERIFY(Find<QPushButton>("btConvert")->isEnabled());

    DropFile(Input, Odd);
    QCOMPARE(Input->text(), QString());
    QCOMPARE(FErrors->Texts, QStringList{"Incorrect file format."});
    QVERIFY(!Find<QPushButton>("btConvert")->isEnabled());
    QCOMPARE(Output->text(), Odd);

    const QString J5Binary = MakeFileOfSize(FFolder->filePath("j5.bin"), BINSizes[fkJ5]);
    DropFile(FWindow.get(), J5Binary);
    QCOMPARE(Find<QComboBox>("cbDirection")->currentIndex(), 1);
    QCOMPARE(Find<QGroupBox>("gbIFilename")->title(), QStringLiteral(" Input File Name (*.bin) "));
    QCOMPARE(Input->text(), J5Binary);
    QCOMPARE(Output->text(), QString());  // cleared by the switch, as the user's would
    QCOMPARE(FWindow->windowTitle(), CaptionOf("J5 Firmware"));
    QCOMPARE(FErrors->Texts, QStringList{"Incorrect file format."});  // the earlier one only
}

void tst_MainWindow::filesDroppedWhileAModalWindowIsOpenAreIgnored_data()
{
    QTest::addColumn<QString>("modal");
    QTest::addColumn<QString>("button");
    QTest::newRow("input dialog") << "openDialog" << "btIFilename";
    QTest::newRow("About") << "fmAbout" << "btAbout";
}

// Behind the input dialog a J5 binary dropped on the window would switch the
// direction and fill the input field, and the S-record file then chosen
// would be refused.
void tst_MainWindow::filesDroppedWhileAModalWindowIsOpenAreIgnored()
{
    QFETCH(QString, modal);
    QFETCH(QString, button);
    const QString J5Binary = MakeFileOfSize(FFolder->filePath("j5.bin"), BINSizes[fkJ5]);
    auto* Input = Find<QLineEdit>("edIFilename");
    auto* Output = Find<QLineEdit>("edOFilename");
    bool Taken = false;
    bool Opened = false;
    auto Watch = WatchForModal(modal, [&](QWidget* Modal) {
        Opened = true;
        for (QWidget* Target : {static_cast<QWidget*>(FWindow.get()), static_cast<QWidget*>(Input),
                                static_cast<QWidget*>(Output)}) {
            const auto [Entered, Dropped] = OfferDrop(Target, J5Binary);
            Taken = Taken || Entered || Dropped;
        }
        Modal->close();
    });
    QTest::mouseClick(Find<QPushButton>(qPrintable(button)), Qt::LeftButton);

    QVERIFY(Opened);
    QVERIFY(!Taken);
    QCOMPARE(Find<QComboBox>("cbDirection")->currentIndex(), 0);
    QCOMPARE(Input->text(), QString());
    QCOMPARE(Output->text(), QString());
    QCOMPARE(FWindow->windowTitle(), MainCaption);
    QVERIFY(FErrors->Texts.isEmpty());
    DropFile(FWindow.get(), J5Binary);  // and taken once the modal window is closed
    QCOMPARE(Input->text(), J5Binary);
}

QTEST_MAIN(tst_MainWindow)
#include "MainWindowTest.moc"
