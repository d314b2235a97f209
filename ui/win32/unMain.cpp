#include "unMain.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <utility>

#include "Dpi.h"
#include "Layout.h"
#include "Resources.h"
#include "WideText.h"
#include "WindowClass.h"
#include "WindowFrame.h"
#include "unAbout.h"

namespace {

const wchar_t* const ClassName = L"TfmMain";
// A single fixed border: system menu, minimise and close, but no maximise.
constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD ExStyle = WS_EX_ACCEPTFILES;
constexpr int ClientWidth = 464;
constexpr int ClientHeight = 208;
constexpr int NameMaxLength = 1024;
constexpr int ItemHeight = 13;
constexpr UINT OpenCommandLineMessage = WM_APP + 1;
constexpr UINT ShowDefaultButtonMessage = WM_APP + 2;

enum TControlId : int {
    IdIFilenameButton = 201,
    IdOFilenameButton,
    IdDirection,
    IdOriginal,
    IdAbout,
    IdConvert,
    IdClose,
};

// Places in the window's client area; those of a group box's controls are
// the box's place plus their place in the box.
constexpr TPlace InGroup(const TPlace& Group, const TPlace& Control)
{
    return {Group.Left + Control.Left, Group.Top + Control.Top, Control.Width, Control.Height};
}
constexpr TPlace IFilenamePlace{8, 8, 449, 49};
constexpr TPlace OFilenamePlace{8, 64, 449, 49};
constexpr TPlace SettingsPlace{8, 120, 305, 49};
constexpr TPlace ProcessPlace{320, 120, 137, 49};
constexpr TPlace NameEditPlace{8, 18, 401, 21};
constexpr TPlace NameButtonPlace{410, 18, 30, 21};
// The height includes the dropped-down list; the field itself is 21 high.
constexpr TPlace DirectionPlace{8, 18, 97, 21 + 4 * ItemHeight};
constexpr TPlace OriginalPlace{113, 20, 185, 17};

std::string TextOf(HWND Control)
{
    std::wstring Text(static_cast<std::size_t>(::GetWindowTextLengthW(Control)) + 1, L'\0');
    Text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(Control, Text.data(), static_cast<int>(Text.size()))));
    return Utf8FromWide(Text);
}

void SetText(HWND Control, const std::string& Text)
{
    ::SetWindowTextW(Control, WideOrEmpty(Text).c_str());
}

HWND CreateButton(HWND Parent, const wchar_t* Caption, int Id, DWORD Kind)
{
    return CreateControl(Parent, WC_BUTTONW, Caption, Kind | WS_TABSTOP | WS_GROUP, Id);
}

// BS_NOTIFY: the window hears when a push button takes or loses the focus, so
// that it shows which button Enter presses (see ShowDefaultButton).
HWND CreatePushButton(HWND Parent, const wchar_t* Caption, int Id)
{
    return CreateButton(Parent, Caption, Id, BS_PUSHBUTTON | BS_NOTIFY);
}

// Gives Button the look of the default button or takes it away.
void SetPushButtonKind(HWND Button, DWORD Kind)
{
    const auto Current = static_cast<DWORD>(::GetWindowLongPtrW(Button, GWL_STYLE));
    if ((Current & BS_TYPEMASK) != Kind)
        ::SendMessageW(Button, BM_SETSTYLE, (Current & 0xFFFF & ~DWORD{BS_TYPEMASK}) | Kind, TRUE);
}

HWND CreateNameEdit(HWND Parent)
{
    const HWND Edit = CreateControl(Parent, WC_EDITW, L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP,
                                    -1, WS_EX_CLIENTEDGE);
    ::SendMessageW(Edit, EM_LIMITTEXT, NameMaxLength, 0);
    return Edit;
}

// Group boxes are created last, beneath the controls they frame, so that
// they paint nothing over them.
HWND CreateGroupBox(HWND Parent, const wchar_t* Caption)
{
    return CreateControl(Parent, WC_BUTTONW, Caption, BS_GROUPBOX | WS_CLIPSIBLINGS, -1);
}

bool ContainsPoint(HWND Parent, HWND Control, POINT ClientPoint)
{
    RECT Bounds{};
    ::GetWindowRect(Control, &Bounds);
    ::MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&Bounds), 2);
    return ::PtInRect(&Bounds, ClientPoint) != FALSE;
}

}  // namespace

TfmMain::TfmMain()
    : FPresenter(View())
{
    const HINSTANCE Instance = ::GetModuleHandleW(nullptr);
    const auto LoadIcon = [Instance](int Size) {
        return static_cast<HICON>(::LoadImageW(Instance, MAKEINTRESOURCEW(IDI_TARNWICK), IMAGE_ICON,
                                               Size, Size, LR_DEFAULTCOLOR));
    };
    RegisterWindowClass<TfmMain>(ClassName, LoadIcon(::GetSystemMetrics(SM_CXICON)),
                                 LoadIcon(::GetSystemMetrics(SM_CXSMICON)));
    FAccelerators = ::LoadAcceleratorsW(Instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
    ::CreateWindowExW(ExStyle, ClassName, L"", Style, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr,
                      nullptr, Instance, this);
    FPump = std::make_unique<TMessagePump>(FHandle, FAccelerators);
    CreateControls();
    LayOut(DpiOfWindow(FHandle));
    FormCreate();
}

TfmMain::~TfmMain()
{
    if (FHandle != nullptr)
        ::DestroyWindow(FHandle);
    if (FFont != nullptr)
        ::DeleteObject(FFont);
}

// In tab order; the group boxes last (see CreateGroupBox).
void TfmMain::CreateControls()
{
    edIFilename = CreateNameEdit(FHandle);
    btIFilename = CreatePushButton(FHandle, L"...", IdIFilenameButton);
    edOFilename = CreateNameEdit(FHandle);
    btOFilename = CreatePushButton(FHandle, L"...", IdOFilenameButton);
    cbDirection = CreateControl(FHandle, WC_COMBOBOXW, L"",
                                CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, IdDirection);
    for (const wchar_t* Item : {L"SRE to BIN", L"BIN to SRE"})
        ::SendMessageW(cbDirection, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Item));
    ::SendMessageW(cbDirection, CB_SETCURSEL, 0, 0);
    cbOriginal = CreateButton(FHandle, L"Ignore original firmware format", IdOriginal,
                              BS_AUTOCHECKBOX);
    btAbout = CreatePushButton(FHandle, L"&About", IdAbout);
    btConvert = CreatePushButton(FHandle, L"&Convert", IdConvert);
    btClose = CreatePushButton(FHandle, L"Close", IdClose);
    pbProgress = CreateControl(FHandle, PROGRESS_CLASSW, L"", 0, -1);
    ::SendMessageW(pbProgress, PBM_SETRANGE32, 0, 100);
    ::SendMessageW(pbProgress, PBM_SETPOS, 0, 0);
    gbIFilename = CreateGroupBox(FHandle, L"");
    gbOFilename = CreateGroupBox(FHandle, L"");
    gbSettings = CreateGroupBox(FHandle, L" Settings ");
    gbProcess = CreateGroupBox(FHandle, L" Process Status ");

    for (HWND Control : {gbIFilename, gbOFilename, gbSettings, gbProcess, btAbout, btConvert,
                         btClose, edIFilename, btIFilename, edOFilename, btOFilename, cbDirection,
                         cbOriginal, pbProgress})
        FOwnEnabled[Control] = true;
    FDefaultId = IdConvert;
    ShowDefaultButton();
}

void TfmMain::LayOut(UINT Dpi)
{
    const std::array<std::pair<HWND, TPlace>, 14> Places{{
        {gbIFilename, IFilenamePlace},
        {edIFilename, InGroup(IFilenamePlace, NameEditPlace)},
        {btIFilename, InGroup(IFilenamePlace, NameButtonPlace)},
        {gbOFilename, OFilenamePlace},
        {edOFilename, InGroup(OFilenamePlace, NameEditPlace)},
        {btOFilename, InGroup(OFilenamePlace, NameButtonPlace)},
        {gbSettings, SettingsPlace},
        {cbDirection, InGroup(SettingsPlace, DirectionPlace)},
        {cbOriginal, InGroup(SettingsPlace, OriginalPlace)},
        {btAbout, {8, 176, 75, 25}},
        {btConvert, {306, 176, 75, 25}},
        {btClose, {382, 176, 75, 25}},
        {gbProcess, ProcessPlace},
        {pbProgress, InGroup(ProcessPlace, {8, 16, 121, 25})},
    }};
    if (FFont != nullptr)
        ::DeleteObject(FFont);
    FFont = CreateDialogFont({}, Dpi);
    for (const auto& [Control, Place] : Places) {
        ::SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
        PlaceControl(Control, Place, Dpi);
    }
    // The check box's whole text, in whatever width this system's font gives it.
    const int OriginalWidth = std::max(ScaledPixels(OriginalPlace.Width, Dpi), CheckBoxWidth(cbOriginal, FFont, Dpi));
    ::SetWindowPos(cbOriginal, nullptr, 0, 0, OriginalWidth, ScaledPixels(OriginalPlace.Height, Dpi),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The selection field's height and the list's items.
    ::SendMessageW(cbDirection, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), ScaledPixels(ItemHeight, Dpi));
    ::SendMessageW(cbDirection, CB_SETITEMHEIGHT, 0, ScaledPixels(ItemHeight, Dpi));
    const SIZE Frame = FrameSizeForClient(ClientWidth, ClientHeight, Style, ExStyle, Dpi);
    ::SetWindowPos(FHandle, nullptr, 0, 0, Frame.cx, Frame.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(FHandle, nullptr, TRUE);
}

void TfmMain::Show(int ShowCommand)
{
    RECT Frame{};
    ::GetWindowRect(FHandle, &Frame);
    const POINT Where = CentredOnDesktop({Frame.right - Frame.left, Frame.bottom - Frame.top});
    ::SetWindowPos(FHandle, nullptr, Where.x, Where.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    FFocusBeforeDeactivation = edIFilename;
    ::ShowWindow(FHandle, ShowCommand);
    ::UpdateWindow(FHandle);
    // Started minimised (a shortcut set to run minimised, "start /min"), the
    // window is activated only when the user restores it, if ever: the
    // stored position becomes the one it is restored to, and the one stored
    // again if it is closed before.
    if (::IsIconic(FHandle))
        FPresenter.FormActivate();
}

void TfmMain::OpenCommandLine(std::vector<std::string> Arguments)
{
    // From the message loop, so that any error box stands over the shown window.
    FCommandLine = std::move(Arguments);
    ::PostMessageW(FHandle, OpenCommandLineMessage, 0, 0);
}

int TfmMain::Run()
{
    return FPump->Run();
}

// What the presenter decides, shown by this window's controls.
TMainView TfmMain::View()
{
    return {
        .SetCaption = [this](const std::string& Caption) { SetText(FHandle, Caption); },
        .SetGroupCaptions = [this](const std::string& Input, const std::string& Output) {
            SetText(gbIFilename, Input);
            SetText(gbOFilename, Output);
        },
        .ConfigureDialogs = [this](const TFileDialogSettings& Open, const TFileDialogSettings& Save) {
            FOpenDialog.Configure(Open);
            FSaveDialog.Configure(Save);
        },
        .InputName = [this] { return TextOf(edIFilename); },
        .SetInputName = [this](const std::string& Name) { SetText(edIFilename, Name); },
        .OutputName = [this] { return TextOf(edOFilename); },
        .SetOutputName = [this](const std::string& Name) { SetText(edOFilename, Name); },
        .ShowDirection = [this](std::int32_t Direction) {
            ::SendMessageW(cbDirection, CB_SETCURSEL, static_cast<WPARAM>(Direction), 0);
        },
        .OriginalChecked = [this] {
            return ::SendMessageW(cbOriginal, BM_GETCHECK, 0, 0) == BST_CHECKED;
        },
        .SetOriginalChecked = [this](bool Checked) {
            ::SendMessageW(cbOriginal, BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
        },
        .SetOriginalEnabled = [this](bool Enabled) { SetOwnEnabled(cbOriginal, Enabled); },
        .SetConvertEnabled = [this](bool Enabled) { SetOwnEnabled(btConvert, Enabled); },
        .SetControlsEnabled = [this](bool Enabled) { SetControlsEnabled(Enabled); },
        .SetProgress = [this](std::int32_t Position) {
            ::SendMessageW(pbProgress, PBM_SETPOS, static_cast<WPARAM>(Position), 0);
        },
        .ProcessMessages = [this] { FPump->ProcessPending(); },
        // Every modal window of this program disables the main window while
        // it is open: file dialogs, message boxes and About.
        .ModalWindowOpen = [this] { return ::IsWindowEnabled(FHandle) == FALSE; },
        .ExecuteOpenDialog = [this] { return FOpenDialog.Execute(FHandle); },
        .ExecuteSaveDialog = [this] { return FSaveDialog.Execute(FHandle); },
        .ErrorBox = [this](const std::string& Text) { ErrorMessageBox(FHandle, Text); },
        .ShowAbout = [this] {
            TfmAbout fmAbout(FHandle);
            fmAbout.ShowModal();
        },
        .Close = [this] { ::SendMessageW(FHandle, WM_CLOSE, 0, 0); },
        .PostClose = [this] { ::PostMessageW(FHandle, WM_CLOSE, 0, 0); },
        .ReadInteger = [this](const std::string& Section, const std::string& Name,
                              std::int32_t Default) {
            return FSettings->ReadInteger(Section, Name, Default);
        },
        .WriteInteger = [this](const std::string& Section, const std::string& Name,
                               std::int32_t Value) { FSettings->WriteInteger(Section, Name, Value); },
        // The whole window, frame included, where it stands when shown
        // normally: a minimised window stands far off the desktop.
        .WindowFrame = [this] {
            const RECT Frame = NormalFrame(FHandle);
            return TWindowFrame{.Frame = {Frame.left, Frame.top, Frame.right, Frame.bottom},
                                .CaptionHeight = CaptionHeightOf(FHandle)};
        },
        .Monitors = [] { return DesktopMonitors(); },
        .MoveWindow = [this](std::optional<std::int32_t> Left, std::optional<std::int32_t> Top) {
            const RECT Frame = NormalFrame(FHandle);
            MoveNormalFrame(FHandle, {Left.value_or(Frame.left), Top.value_or(Frame.top)});
        },
    };
}

void TfmMain::FormCreate()
{
    FPresenter.FormCreate(static_cast<std::int32_t>(::SendMessageW(cbDirection, CB_GETCURSEL, 0, 0)));
    FSettings = std::make_unique<TRegistrySettings>();
}

void TfmMain::FormDestroy()
{
    FPresenter.FormDestroy();
    FSettings.reset();
}

// Buttons and group boxes, all at once. The controls in a group box keep
// their own state, and are usable again with the box.
void TfmMain::SetControlsEnabled(bool Enabled)
{
    if (!Enabled)
        FFocusBeforeLock = ::GetFocus();
    for (HWND Control : {btAbout, btClose, btConvert, gbProcess, gbSettings, gbIFilename, gbOFilename})
        FOwnEnabled[Control] = Enabled;
    ApplyEnabledStates();
    if (!Enabled || FFocusBeforeLock == nullptr)
        return;
    // Disabling took the focus away; the user finds it where it was: now, or
    // when the window is next activated if it is minimised or in the
    // background, which the focus would otherwise bring to the front.
    const HWND Previous = std::exchange(FFocusBeforeLock, nullptr);
    if (::GetActiveWindow() == FHandle && !::IsIconic(FHandle))
        ::SetFocus(Previous);
    else
        FFocusBeforeDeactivation = Previous;
}

void TfmMain::SetOwnEnabled(HWND Control, bool Enabled)
{
    FOwnEnabled[Control] = Enabled;
    ApplyEnabledStates();
}

void TfmMain::ApplyEnabledStates()
{
    const std::array<std::pair<HWND, HWND>, 14> ControlInGroup{{
        {edIFilename, gbIFilename}, {btIFilename, gbIFilename}, {edOFilename, gbOFilename},
        {btOFilename, gbOFilename}, {cbDirection, gbSettings},  {cbOriginal, gbSettings},
        {pbProgress, gbProcess},    {gbIFilename, nullptr},     {gbOFilename, nullptr},
        {gbSettings, nullptr},      {gbProcess, nullptr},       {btAbout, nullptr},
        {btConvert, nullptr},       {btClose, nullptr},
    }};
    for (const auto& [Control, Group] : ControlInGroup) {
        const bool Usable = FOwnEnabled[Control] && (Group == nullptr || FOwnEnabled[Group]);
        if ((::IsWindowEnabled(Control) != FALSE) != Usable)
            ::EnableWindow(Control, Usable ? TRUE : FALSE);
    }
}

LRESULT TfmMain::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_COMMAND:
        HandleCommand(LOWORD(WParam), HIWORD(WParam));
        return 0;
    // The default button, kept as a dialog keeps it: Enter, through the
    // dialog manager, presses it unless the focus is on another push button.
    case DM_GETDEFID:
        return MAKELRESULT(FDefaultId, DC_HASDEFID);
    case DM_SETDEFID:
        FDefaultId = static_cast<int>(WParam);
        ShowDefaultButton();
        return TRUE;
    case ShowDefaultButtonMessage:
        ShowDefaultButton();
        return 0;
    case WM_ACTIVATE:
        HandleActivate(LOWORD(WParam) != WA_INACTIVE);
        return 0;
    case WM_CLOSE:
        if (FPresenter.FormCloseQuery())
            ::DestroyWindow(FHandle);
        return 0;
    case WM_ENDSESSION:  // the process ends after this, without WM_DESTROY
        if (WParam != FALSE)
            FPresenter.StorePosition();
        return 0;
    case WM_DESTROY:
        FormDestroy();
        ::PostQuitMessage(0);
        return 0;
    case WM_DROPFILES:
        HandleDroppedFiles(reinterpret_cast<HDROP>(WParam));
        return 0;
    case WM_DPICHANGED:
        LayOut(HIWORD(WParam));
        MoveToSuggestedRect(FHandle, LParam);
        return 0;
    case OpenCommandLineMessage:
        FPresenter.OpenCommandLine(std::exchange(FCommandLine, {}));
        return 0;
    case WM_NCDESTROY: {
        const HWND Handle = std::exchange(FHandle, nullptr);
        return ::DefWindowProcW(Handle, Message, WParam, LParam);
    }
    default:
        return ::DefWindowProcW(FHandle, Message, WParam, LParam);
    }
}

void TfmMain::HandleCommand(int Id, int Notification)
{
    if (IsPushButton(::GetDlgItem(FHandle, Id))) {
        // Once the focus has moved, wherever it went.
        if (Notification == BN_SETFOCUS || Notification == BN_KILLFOCUS)
            ::PostMessageW(FHandle, ShowDefaultButtonMessage, 0, 0);
        // A double click presses a button twice, as it does one without BS_NOTIFY.
        if (Notification != BN_CLICKED && Notification != BN_DOUBLECLICKED)
            return;
    }
    switch (Id) {
    case IDM_ABOUT_SHORTCUT:
        FPresenter.KeyDown(TMainKey::CtrlA);
        break;
    case IDM_CONVERT_SHORTCUT:
        FPresenter.KeyDown(TMainKey::CtrlC);
        break;
    case IDM_CLOSE_SHORTCUT:
        FPresenter.KeyDown(TMainKey::CtrlX);
        break;
    case IDCANCEL:  // Esc, through the dialog manager
        FPresenter.KeyDown(TMainKey::Escape);
        break;
    case IdIFilenameButton:
        FPresenter.acIFilenameExecute();
        break;
    case IdOFilenameButton:
        FPresenter.acOFilenameExecute();
        break;
    case IdAbout:
        FPresenter.acAboutExecute();
        break;
    case IdConvert:
        FPresenter.acConvertExecute();
        break;
    case IdClose:
        FPresenter.acCloseExecute();
        break;
    case IdDirection:
        if (Notification == CBN_SELCHANGE)
            FPresenter.cbDirectionChange(
                static_cast<std::int32_t>(::SendMessageW(cbDirection, CB_GETCURSEL, 0, 0)));
        break;
    default:
        break;
    }
}

std::array<HWND, 5> TfmMain::PushButtons() const
{
    return {btIFilename, btOFilename, btAbout, btConvert, btClose};
}

bool TfmMain::IsPushButton(HWND Control) const
{
    const std::array<HWND, 5> Buttons = PushButtons();
    return Control != nullptr && std::find(Buttons.begin(), Buttons.end(), Control) != Buttons.end();
}

// As a dialog shows it: a push button with the focus is what Enter presses
// and looks so; with the focus anywhere else the default button does.
void TfmMain::ShowDefaultButton()
{
    const HWND Focus = ::GetFocus();
    const bool OnPushButton = IsPushButton(Focus);
    for (HWND Button : PushButtons()) {
        const bool Default = OnPushButton ? Button == Focus : ::GetDlgCtrlID(Button) == FDefaultId;
        SetPushButtonKind(Button, Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    }
}

// The focus returns to the control that had it when the window was left,
// e.g. for an error box or a file dialog. Left during a conversion, which
// took the focus from the locked controls, that is the control that had it
// before the conversion.
void TfmMain::HandleActivate(bool Active)
{
    if (!Active) {
        const HWND Focus = ::GetFocus();
        if (Focus != nullptr && ::IsChild(FHandle, Focus))
            FFocusBeforeDeactivation = Focus;
        else if (FFocusBeforeLock != nullptr)
            FFocusBeforeDeactivation = FFocusBeforeLock;
        return;
    }
    if (FFocusBeforeDeactivation != nullptr && ::IsChild(FHandle, FFocusBeforeDeactivation) &&
        ::IsWindowEnabled(FFocusBeforeDeactivation))
        ::SetFocus(FFocusBeforeDeactivation);
    FPresenter.FormActivate();
}

void TfmMain::HandleDroppedFiles(HDROP Drop)
{
    POINT At{};
    ::DragQueryPoint(Drop, &At);
    std::wstring Name(::DragQueryFileW(Drop, 0, nullptr, 0) + 1, L'\0');
    Name.resize(::DragQueryFileW(Drop, 0, Name.data(), static_cast<UINT>(Name.size())));
    ::DragFinish(Drop);
    FPresenter.FileDropped(DropTargetAt(At), Utf8FromWide(Name));
}

TDropTarget TfmMain::DropTargetAt(POINT ClientPoint) const
{
    if (ContainsPoint(FHandle, edIFilename, ClientPoint))
        return TDropTarget::InputField;
    if (ContainsPoint(FHandle, edOFilename, ClientPoint))
        return TDropTarget::OutputField;
    return TDropTarget::Window;
}
