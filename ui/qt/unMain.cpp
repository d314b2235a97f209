#include "unMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QWindow>

#include <array>

#include "ControlLook.h"
#include "Dialogs.h"
#include "Fonts.h"
#include "FramePlacement.h"
#include "WindowPosition.h"
#include "unAbout.h"

namespace {

constexpr int NameMaxLength = 1024;

void ConfigureDialog(TFileDialog& Dialog, const TFileDialogSettings& Settings)
{
    Dialog.Title = QString::fromStdString(Settings.Title);
    Dialog.Filter = QString::fromStdString(Settings.Description + " (" + Settings.Pattern + ")");
    Dialog.DefaultSuffix = QString::fromStdString(Settings.DefaultExtension);
}

// File names go to the engine in the system's own encoding, otherwise unchanged.
std::string LocalName(const QString& Name)
{
    return QFile::encodeName(Name).toStdString();
}

QString DisplayName(const std::string& Name)
{
    return QFile::decodeName(QByteArray::fromStdString(Name));
}

std::optional<std::string> ChosenName(TFileDialog& Dialog, QWidget* Parent)
{
    if (!Dialog.Execute(Parent))
        return std::nullopt;
    return LocalName(Dialog.FileName);
}

// The first local file of a drag, or an empty name when it carries none.
QString DraggedFileName(const QMimeData* Data)
{
    for (const QUrl& Url : Data->urls())
        if (Url.isLocalFile())
            return Url.toLocalFile();
    return {};
}

TRect RectOf(const QRect& Rect)
{
    return {Rect.left(), Rect.top(), Rect.left() + Rect.width(), Rect.top() + Rect.height()};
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
    : QWidget(Parent), FPresenter(View())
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
    setAcceptDrops(true);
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
}

void TfmMain::createButtons()
{
    btAbout = CreateButton(this, "btAbout", QStringLiteral("&About"), QRect(8, 176, 75, 25));
    btConvert = CreateButton(this, "btConvert", QStringLiteral("&Convert"), QRect(306, 176, 75, 25));
    btConvert->setDefault(true);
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

// What the presenter decides, shown by this window's controls.
TMainView TfmMain::View()
{
    return {
        .SetCaption = [this](const std::string& Caption) {
            setWindowTitle(QString::fromStdString(Caption));
        },
        .SetGroupCaptions = [this](const std::string& Input, const std::string& Output) {
            gbIFilename->setTitle(QString::fromStdString(Input));
            gbOFilename->setTitle(QString::fromStdString(Output));
        },
        .ConfigureDialogs = [this](const TFileDialogSettings& Open, const TFileDialogSettings& Save) {
            ConfigureDialog(*openDialog, Open);
            ConfigureDialog(*saveDialog, Save);
        },
        .InputName = [this] { return LocalName(edIFilename->text()); },
        .SetInputName = [this](const std::string& Name) { ShowChosenName(*edIFilename, DisplayName(Name)); },
        .OutputName = [this] { return LocalName(edOFilename->text()); },
        .SetOutputName = [this](const std::string& Name) { ShowChosenName(*edOFilename, DisplayName(Name)); },
        .ShowDirection = [this](std::int32_t Direction) {
            const QSignalBlocker Quiet(cbDirection);  // the presenter applies it itself
            cbDirection->setCurrentIndex(Direction);
        },
        .OriginalChecked = [this] { return cbOriginal->isChecked(); },
        .SetOriginalChecked = [this](bool Checked) { cbOriginal->setChecked(Checked); },
        .SetOriginalEnabled = [this](bool Enabled) { cbOriginal->setEnabled(Enabled); },
        .SetConvertEnabled = [this](bool Enabled) { btConvert->setEnabled(Enabled); },
        .SetControlsEnabled = [this](bool Enabled) { SetControlsEnabled(Enabled); },
        .SetProgress = [this](std::int32_t Position) { pbProgress->setValue(Position); },
        .ProcessMessages = [] { QCoreApplication::processEvents(); },
        .ModalWindowOpen = [] { return QApplication::activeModalWidget() != nullptr; },
        .ExecuteOpenDialog = [this] { return ChosenName(*openDialog, this); },
        .ExecuteSaveDialog = [this] { return ChosenName(*saveDialog, this); },
        .ErrorBox = [this](const std::string& Text) { ErrorBox(Text); },
        .ShowAbout = [this] {
            TfmAbout fmAbout(this);
            fmAbout.exec();
        },
        .Close = [this] { close(); },
        .PostClose = [this] { QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection); },
        .ReadInteger = [this](const std::string& Section, const std::string& Name,
                              std::int32_t Default) {
            return FSettings->ReadInteger(QString::fromStdString(Section),
                                          QString::fromStdString(Name), Default);
        },
        .WriteInteger = [this](const std::string& Section, const std::string& Name,
                               std::int32_t Value) {
            FSettings->WriteInteger(QString::fromStdString(Section), QString::fromStdString(Name),
                                    Value);
        },
        .WindowFrame = [this] {
            const QRect Frame = FPlacement->FrameGeometry();
            const QWindow* Handle = windowHandle();
            return TWindowFrame{.Frame = RectOf(Frame),
                                .CaptionHeight = Handle != nullptr ? Handle->frameMargins().top() : 0};
        },
        .Monitors = [] {
            std::vector<TMonitorAreas> Monitors;
            for (const QScreen* Screen : QGuiApplication::screens())
                Monitors.push_back({RectOf(Screen->geometry()), RectOf(Screen->availableGeometry())});
            return Monitors;
        },
        // An edge given as nothing keeps the centred place.
        .MoveWindow = [this](std::optional<std::int32_t> Left, std::optional<std::int32_t> Top) {
            FPlacement->Retarget([this, Left, Top](const QSize& FrameSize) {
                const QPoint Centred = CentredOnScreen(FrameSize);
                return QPoint(Left.value_or(Centred.x()), Top.value_or(Centred.y()));
            });
        },
    };
}

void TfmMain::FormCreate()
{
    FPresenter.FormCreate(cbDirection->currentIndex());
    FSettings = std::make_unique<TPositionSettings>();
}

void TfmMain::FormActivate()
{
    FPresenter.FormActivate();
}

void TfmMain::FormDestroy()
{
    FPresenter.FormDestroy();
    FSettings.reset();
}

void TfmMain::acIFilenameExecute()
{
    FPresenter.acIFilenameExecute();
}

void TfmMain::acOFilenameExecute()
{
    FPresenter.acOFilenameExecute();
}

void TfmMain::cbDirectionChange(QComboBox* Sender)
{
    acDirectionExecute(Sender);
}

void TfmMain::acDirectionExecute(QComboBox* Sender)
{
    FPresenter.acDirectionExecute(Sender->currentIndex());
}

void TfmMain::acAboutExecute()
{
    FPresenter.acAboutExecute();
}

void TfmMain::acConvertExecute()
{
    FPresenter.acConvertExecute();
}

void TfmMain::acCloseExecute()
{
    FPresenter.acCloseExecute();
}

void TfmMain::OpenCommandLine(const std::vector<std::string>& Arguments)
{
    FPresenter.OpenCommandLine(Arguments);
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
    if (Plain && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter))
        FPresenter.KeyDown(TMainKey::Enter);
    else if (Plain && Event->key() == Qt::Key_Escape)
        FPresenter.KeyDown(TMainKey::Escape);
    else
        QWidget::keyPressEvent(Event);
}

void TfmMain::closeEvent(QCloseEvent* Event)
{
    if (FPresenter.FormCloseQuery())
        Event->accept();
    else
        Event->ignore();
}

// A file dropped where no name field takes it goes to the input field.
void TfmMain::dragEnterEvent(QDragEnterEvent* Event)
{
    if (FPresenter.AcceptsDroppedFiles() && !DraggedFileName(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent* Event)
{
    Event->acceptProposedAction();
    FPresenter.FileDropped(TDropTarget::Window, LocalName(DraggedFileName(Event->mimeData())));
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
    if (FilesDroppedOnField(Watched, Event))
        return true;
    return QWidget::eventFilter(Watched, Event);
}

// A file dragged onto a name field is that field's, as if chosen through its
// dialog; other text is dropped into the field as usual.
bool TfmMain::FilesDroppedOnField(QObject* Field, QEvent* Event)
{
    const QEvent::Type Type = Event->type();
    if (Type != QEvent::DragEnter && Type != QEvent::DragMove && Type != QEvent::Drop)
        return false;
    auto* Drop = static_cast<QDropEvent*>(Event);
    const QString FileName = DraggedFileName(Drop->mimeData());
    if (FileName.isEmpty() || !FPresenter.AcceptsDroppedFiles())
        return false;
    Drop->acceptProposedAction();
    if (Type == QEvent::Drop)
        FPresenter.FileDropped(Field == edIFilename ? TDropTarget::InputField
                                                    : TDropTarget::OutputField,
                               LocalName(FileName));
    return true;
}
