#include "unMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <array>

#include "Abort.h"
#include "ControlLook.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "Fonts.h"
#include "FramePlacement.h"
#include "WindowPosition.h"
#include "unAbout.h"

namespace {

const QString MainCaption = QStringLiteral("Tarnwick, Version 2.0 Stable");
constexpr int NameMaxLength = 1024;

struct TFileType {
    const char* Pattern;      // "*.sre"
    const char* Description;  // the filter's display text before the pattern
};

constexpr TFileType SreFiles{"*.sre", "Sony SRE Files"};
constexpr TFileType BinFiles{"*.bin", "Binary Files"};

struct TDirectionSettings {
    TFileType Input;
    TFileType Output;
    const char* OpenTitle;
    const char* SaveTitle;
};

// Indexed by the direction: 0 = "SRE to BIN", 1 = "BIN to SRE".
constexpr std::array<TDirectionSettings, 2> DirectionSettings{{
    {SreFiles, BinFiles, "Open Sony SRE File", "Save Binary File"},
    {BinFiles, SreFiles, "Open Binary File", "Save Sony SRE File"},
}};

void ConfigureDialog(TFileDialog& Dialog, const char* Title, const TFileType& Files)
{
    const QString Pattern = QLatin1String(Files.Pattern);
    Dialog.Title = QLatin1String(Title);
    Dialog.Filter = QLatin1String(Files.Description) + QStringLiteral(" (") + Pattern +
                    QLatin1Char(')');
    Dialog.DefaultSuffix = Pattern.mid(2);  // "*.sre" -> "sre"
}

// File names go to the engine in the system's own encoding, otherwise unchanged.
std::string LocalName(const QString& Name)
{
    return QFile::encodeName(Name).toStdString();
}

template <class TControl>
TControl* Place(TControl* Control, const char* Name, const QRect& Geometry)
{
    Control->setObjectName(QLatin1String(Name));
    Control->setGeometry(Geometry);
    return Control;
}

QPushButton* CreateButton(QWidget* Parent, const char* Name, const QString& Caption,
                          const QRect& Geometry)
{
    auto* Button = Place(new QPushButton(Caption, Parent), Name, Geometry);
    // A focused push button takes Enter itself; other controls pass it on to
    // the window, which presses the default button.
    Button->setAutoDefault(true);
    return Button;
}

QLineEdit* CreateNameEdit(QWidget* Parent, const char* Name)
{
    auto* Edit = Place(new QLineEdit(Parent), Name, QRect(8, 18, 401, 21));
    Edit->setMaxLength(NameMaxLength);
    // A longer chosen name lifts the limit (see ShowChosenName) until the
    // text is within it again.
    QObject::connect(Edit, &QLineEdit::textChanged, Edit, [Edit] {
        if (Edit->maxLength() != NameMaxLength && Edit->text().size() <= NameMaxLength)
            Edit->setMaxLength(NameMaxLength);
    });
    return Edit;
}

// A name chosen in a dialog goes into its field whole: the field's limit is
// for typing, and a cut name would be another file.
void ShowChosenName(QLineEdit& Edit, const QString& Name)
{
    Edit.setMaxLength(std::max(NameMaxLength, static_cast<int>(Name.size())));
    Edit.setText(Name);
}

}  // namespace

TfmMain::TfmMain(QWidget* Parent)
    : QWidget(Parent), FDriver(HostServices())
{
    createWindow();
    createInputGroup();
    createOutputGroup();
    createSettingsGroup();
    createButtons();
    createProcessGroup();
    DrawGroupTitlesOnTheFrame(*this);
    createActions();
    createDialogs();
    createTabOrder();
    FormCreate();
}

TfmMain::~TfmMain()
{
    FormDestroy();
}

void TfmMain::createWindow()
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(MainCaption);
    // A single fixed border: system menu, minimise and close, but no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(464, 208);
    setFont(TahomaFont(11));
    FPlacement = new TFramePlacement(
        *this, [this](const QSize& FrameSize) { return CentredOnScreen(FrameSize); });
}

void TfmMain::createInputGroup()
{
    gbIFilename = Place(new QGroupBox(this), "gbIFilename", QRect(8, 8, 449, 49));
    edIFilename = CreateNameEdit(gbIFilename, "edIFilename");
    btIFilename = CreateButton(gbIFilename, "btIFilename", QStringLiteral("..."),
                               QRect(410, 18, 30, 21));
    edIFilename->installEventFilter(this);
}

void TfmMain::createOutputGroup()
{
    gbOFilename = Place(new QGroupBox(this), "gbOFilename", QRect(8, 64, 449, 49));
    edOFilename = CreateNameEdit(gbOFilename, "edOFilename");
    btOFilename = CreateButton(gbOFilename, "btOFilename", QStringLiteral("..."),
                               QRect(410, 18, 30, 21));
    edOFilename->installEventFilter(this);
}

void TfmMain::createSettingsGroup()
{
    gbSettings = Place(new QGroupBox(QStringLiteral(" Settings "), this), "gbSettings",
                       QRect(8, 120, 305, 49));
    cbDirection = Place(new QComboBox(gbSettings), "cbDirection", QRect(8, 18, 97, 21));
    cbDirection->addItems({QStringLiteral("SRE to BIN"), QStringLiteral("BIN to SRE")});
    connect(cbDirection, &QComboBox::currentIndexChanged, this,
            [this] { cbDirectionChange(cbDirection); });
    cbOriginal = Place(new QCheckBox(QStringLiteral("Ignore original firmware format"), gbSettings),
                       "cbOriginal", QRect(113, 20, 185, 17));
    cbOriginal->setEnabled(false);
}

void TfmMain::createButtons()
{
    btAbout = CreateButton(this, "btAbout", QStringLiteral("&About"), QRect(8, 176, 75, 25));
    btConvert = CreateButton(this, "btConvert", QStringLiteral("&Convert"), QRect(306, 176, 75, 25));
    btConvert->setDefault(true);
    btConvert->setEnabled(false);
    btClose = CreateButton(this, "btClose", QStringLiteral("Close"), QRect(382, 176, 75, 25));
    // Convert shows the default look whenever Enter presses it: always, but
    // while another push button has the focus and takes Enter itself. (As an
    // auto-default button it would lose that look for good on losing the focus.)
    btConvert->setAutoDefault(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        if (Now == nullptr || Now->window() != this)
            return;
        const auto* Button = qobject_cast<const QPushButton*>(Now);
        btConvert->setDefault(Button == nullptr || Button == btConvert);
    });
}

void TfmMain::createProcessGroup()
{
    gbProcess = Place(new QGroupBox(QStringLiteral(" Process Status "), this), "gbProcess",
                      QRect(320, 120, 137, 49));
    pbProgress = Place(new QProgressBar(gbProcess), "pbProgress", QRect(8, 16, 121, 25));
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    pbProgress->setTextVisible(false);
    LookLikeAProgressBar(*pbProgress);
}

// The commands belong to the window, not to the buttons that carry them, so
// that their shortcuts work window-wide and while a button is disabled.
void TfmMain::createActions()
{
    acIFilename = createAction("acIFilename", QStringLiteral("..."), {},
                               [this] { acIFilenameExecute(); });
    acOFilename = createAction("acOFilename", QStringLiteral("..."), {},
                               [this] { acOFilenameExecute(); });
    acDirection = createAction("acDirection", {}, {}, [this] { acDirectionExecute(cbDirection); });
    acAbout = createAction("acAbout", QStringLiteral("About"), QKeySequence(Qt::CTRL | Qt::Key_A),
                           [this] { acAboutExecute(); });
    acConvert = createAction("acConvert", QStringLiteral("&Convert"),
                             QKeySequence(Qt::CTRL | Qt::Key_C), [this] { acConvertExecute(); });
    acClose = createAction("acClose", QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_X),
                           [this] { acCloseExecute(); });

    connect(btIFilename, &QPushButton::clicked, acIFilename, &QAction::trigger);
    connect(btOFilename, &QPushButton::clicked, acOFilename, &QAction::trigger);
    connect(btAbout, &QPushButton::clicked, acAbout, &QAction::trigger);
    connect(btConvert, &QPushButton::clicked, acConvert, &QAction::trigger);
    connect(btClose, &QPushButton::clicked, acClose, &QAction::trigger);
}

QAction* TfmMain::createAction(const char* Name, const QString& Caption,
                               const QKeySequence& Shortcut, const std::function<void()>& Handler)
{
    auto* Action = new QAction(Caption, this);
    Action->setObjectName(QLatin1String(Name));
    Action->setShortcut(Shortcut);
    Action->setShortcutContext(Qt::WindowShortcut);
    addAction(Action);
    connect(Action, &QAction::triggered, this, Handler);
    return Action;
}

void TfmMain::createDialogs()
{
    openDialog = new TFileDialog(TFileDialog::TKind::Open, QStringLiteral("openDialog"), this);
    saveDialog = new TFileDialog(TFileDialog::TKind::Save, QStringLiteral("saveDialog"), this);
}

void TfmMain::createTabOrder()
{
    const std::array<QWidget*, 9> Order{edIFilename, btIFilename, edOFilename,
                                        btOFilename, cbDirection, cbOriginal,
                                        btAbout,     btConvert,   btClose};
    for (std::size_t Index = 1; Index < Order.size(); ++Index)
        setTabOrder(Order[Index - 1], Order[Index]);
    edIFilename->setFocus();
}

THostServices TfmMain::HostServices()
{
    return {
        .SetControlsEnabled = [this](bool Enabled) { SetControlsEnabled(Enabled); },
        // Values past the range show a full bar.
        .SetProgress = [this](std::int32_t Position) {
            pbProgress->setValue(std::clamp(Position, 0, 100));
        },
        .ProcessMessages = [] { QCoreApplication::processEvents(); },
        .ErrorBox = [this](const std::string& Text) { ErrorBox(Text); },
    };
}

void TfmMain::FormCreate()
{
    FDirection = -1;
    FFirmwareKind = fkUnknown;
    FDriver.FBufferSize = ImageBufferSize;
    acDirectionExecute(cbDirection);
    FSettings = std::make_unique<TPositionSettings>();
}

void TfmMain::FormActivate()
{
    const TStoredPosition Stored = ReadPosition(*FSettings);
    FPlacement->Retarget([this, Stored](const QSize& FrameSize) {
        return Stored.Over(CentredOnScreen(FrameSize));
    });
}

void TfmMain::FormDestroy()
{
    StorePosition(FPlacement->FrameGeometry().topLeft(), *FSettings);
    FSettings.reset();
}

void TfmMain::acIFilenameExecute()
{
    RunCommand([this] {
        if (openDialog->Execute(this))
            AcceptInputFile(openDialog->FileName);
        // Also after a cancelled dialog: Convert then names what is missing.
        btConvert->setEnabled(true);
    });
}

// Ends the command silently (EAbort) when the file is refused or cannot be read.
void TfmMain::AcceptInputFile(const QString& FileName)
{
    ShowChosenName(*edIFilename, FileName);
    FFirmwareKind = fkUnknown;
    {
        // The size probe words its own failure ("File not found.").
        TErrorBoxScope WindowBox([this](const std::string& Text) { ErrorBox(Text); });
        // The name in the field, which Convert will take too.
        FFirmwareKind = DetectFirmwareKind(LocalName(edIFilename->text()), FDirection);
    }
    if (FFirmwareKind == fkUnknown) {
        edIFilename->clear();
        ErrorBox("Incorrect file format.");
        btConvert->setEnabled(false);
        Abort();
    }
    // A full flash image is written as one run; every other kind in its own layout.
    cbOriginal->setChecked(FFirmwareKind == fkFullFlash);
    const std::string_view KindName = FirmwareNames[FFirmwareKind];
    setWindowTitle(MainCaption + QStringLiteral(" - [") +
                   QString::fromUtf8(KindName.data(), static_cast<qsizetype>(KindName.size())) +
                   QLatin1Char(']'));
}

void TfmMain::acOFilenameExecute()
{
    if (saveDialog->Execute(this))
        ShowChosenName(*edOFilename, saveDialog->FileName);
}

void TfmMain::cbDirectionChange(QComboBox* Sender)
{
    acDirectionExecute(Sender);
}

void TfmMain::acDirectionExecute(QComboBox* Sender)
{
    const int Direction = Sender->currentIndex();
    if (Direction == FDirection)
        return;
    FDirection = Direction;
    const TDirectionSettings& Settings =
        DirectionSettings[FDirection == DirectionSreToBin ? 0 : 1];

    if (FDirection == DirectionSreToBin) {
        cbOriginal->setChecked(false);
        cbOriginal->setEnabled(false);
    } else {
        cbOriginal->setEnabled(true);
    }
    gbIFilename->setTitle(QStringLiteral(" Input File Name (") +
                          QLatin1String(Settings.Input.Pattern) + QStringLiteral(") "));
    gbOFilename->setTitle(QStringLiteral(" Output File Name (") +
                          QLatin1String(Settings.Output.Pattern) + QStringLiteral(") "));
    ConfigureDialog(*openDialog, Settings.OpenTitle, Settings.Input);
    ConfigureDialog(*saveDialog, Settings.SaveTitle, Settings.Output);
    edIFilename->clear();
    edOFilename->clear();
    setWindowTitle(MainCaption);
}

void TfmMain::acAboutExecute()
{
    TfmAbout fmAbout(this);
    fmAbout.exec();
}

void TfmMain::acConvertExecute()
{
    if (FDriver.IsRunning())
        return;  // one image buffer: no second conversion meanwhile
    RunCommand([this] { FDriver.RunConversion(CurrentRequest()); });
    // A close asked for during the conversion happens back in the event loop.
    if (FCloseRequested)
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TfmMain::acCloseExecute()
{
    close();
}

TConversionRequest TfmMain::CurrentRequest() const
{
    TConversionRequest Request;
    Request.InputName = LocalName(edIFilename->text());
    Request.OutputName = LocalName(edOFilename->text());
    Request.Direction = FDirection;
    Request.FirmwareKind = FFirmwareKind;
    Request.IgnoreFormat = cbOriginal->isChecked();
    return Request;
}

void TfmMain::SetControlsEnabled(bool Enabled)
{
    if (!Enabled)
        FFocusBeforeLock = focusWidget();
    const std::array<QWidget*, 7> Controls{btAbout,    btClose,     btConvert,  gbProcess,
                                           gbSettings, gbIFilename, gbOFilename};
    for (QWidget* Control : Controls)
        Control->setEnabled(Enabled);
    // Disabling moved the focus away; the user finds it where it was.
    if (QWidget* Previous = FFocusBeforeLock.data(); Enabled && Previous != nullptr)
        Previous->setFocus();
}

void TfmMain::ErrorBox(const std::string& Text)
{
    TMessageBox::Error(this, QString::fromStdString(Text));
}

void TfmMain::RunCommand(const std::function<void()>& Body)
{
    try {
        Body();
    } catch (const EAbort&) {
        // Reported already.
    } catch (const std::exception& Failure) {
        ErrorBox(Failure.what());
    }
}

bool TfmMain::IsCommandShortcut(const QKeyEvent& Key) const
{
    const QKeySequence Pressed(Key.keyCombination());
    return Pressed == acAbout->shortcut() || Pressed == acConvert->shortcut() ||
           Pressed == acClose->shortcut();
}

bool TfmMain::IsAccessKey(const QKeyEvent& Key) const
{
    const QKeySequence Pressed(Key.keyCombination());
    return Pressed == QKeySequence::mnemonic(btAbout->text()) ||
           Pressed == QKeySequence::mnemonic(btConvert->text());
}

bool TfmMain::event(QEvent* Event)
{
    if (Event->type() == QEvent::WindowActivate && !FActivated) {
        FActivated = true;
        FormActivate();
    }
    return QWidget::event(Event);
}

QPoint TfmMain::CentredOnScreen(const QSize& FrameSize) const
{
    const QScreen* Screen = screen();
    return Screen != nullptr ? CentredIn(Screen->availableGeometry(), FrameSize) : pos();
}

// Keys that no control took: Enter presses the default button, Esc the
// cancel button, each only while that button is enabled.
void TfmMain::keyPressEvent(QKeyEvent* Event)
{
    const bool Plain = (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QPushButton* Button = nullptr;
    if (Plain && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter))
        Button = btConvert;
    else if (Plain && Event->key() == Qt::Key_Escape)
        Button = btClose;
    if (Button == nullptr) {
        QWidget::keyPressEvent(Event);
        return;
    }
    if (Button->isEnabled())
        Button->click();
}

void TfmMain::closeEvent(QCloseEvent* Event)
{
    if (FDriver.IsRunning()) {
        FCloseRequested = true;
        Event->ignore();
        return;
    }
    Event->accept();
}

// The edit fields would take Ctrl+A, Ctrl+C and Ctrl+X for select all, copy
// and cut, and Alt+A and Alt+C as typed letters; the window's commands and the
// buttons' access keys come first.
bool TfmMain::eventFilter(QObject* Watched, QEvent* Event)
{
    const bool Override = Event->type() == QEvent::ShortcutOverride;
    const bool Press = Event->type() == QEvent::KeyPress;
    if (Override || Press) {
        const auto& Key = *static_cast<QKeyEvent*>(Event);
        if (Override && (IsCommandShortcut(Key) || IsAccessKey(Key))) {
            Event->ignore();  // the field does not claim it, so the shortcut runs
            return true;
        }
        // The access key of a disabled button arrives as a key press: it types nothing.
        if (Press && IsAccessKey(Key))
            return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
