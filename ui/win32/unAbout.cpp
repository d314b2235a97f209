#include "unAbout.h"

#include <commctrl.h>
#include <shellapi.h>

#include <utility>

#include "AboutTexts.h"
#include "Dpi.h"
#include "Layout.h"
#include "MessagePump.h"
#include "WideText.h"
#include "WindowClass.h"

namespace {

const wchar_t* const ClassName = L"TfmAbout";
constexpr DWORD Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD ExStyle = WS_EX_DLGMODALFRAME;
constexpr int ClientWidth = 393;
constexpr int ClientHeight = 177;
constexpr TPlace PanelPlace{8, 8, 377, 129};
constexpr TPlace ClosePlace{159, 144, 75, 25};

HWND CreateLabel(HWND Parent, const char* Text, DWORD ExtraStyle = 0)
{
    return CreateControl(Parent, WC_STATICW, WideOrEmpty(Text), SS_LEFT | SS_NOPREFIX | ExtraStyle, -1);
}

// Any mouse button on the link opens it; each press of a double click counts.
LRESULT CALLBACK SiteLinkProc(HWND Label, UINT Message, WPARAM WParam, LPARAM LParam,
                              UINT_PTR, DWORD_PTR Data)
{
    switch (Message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
        reinterpret_cast<TfmAbout*>(Data)->laSiteMouseDown();
        return 0;
    case WM_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    default:
        return ::DefSubclassProc(Label, Message, WParam, LParam);
    }
}

}  // namespace

TfmAbout::TfmAbout(HWND Owner)
    : FOwner(Owner)
{
    RegisterWindowClass<TfmAbout>(ClassName, nullptr, nullptr);
    ::CreateWindowExW(ExStyle, ClassName, WideOrEmpty(AboutTexts::Caption).c_str(), Style, 0, 0, 0, 0,
                      Owner, nullptr, ::GetModuleHandleW(nullptr), this);
    CreateControls();
    const UINT Dpi = DpiOfWindow(FHandle);
    LayOut(Dpi);
    const SIZE Size = FrameSizeForClient(ClientWidth, ClientHeight, Style, ExStyle, Dpi);
    const POINT Where = CentredOver(Owner, Size);
    ::SetWindowPos(FHandle, nullptr, Where.x, Where.y, Size.cx, Size.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

TfmAbout::~TfmAbout()
{
    if (FHandle != nullptr)
        ::DestroyWindow(FHandle);
    DeleteFonts();
}

void TfmAbout::CreateControls()
{
    laProgramName = CreateLabel(FHandle, AboutTexts::ProgramName);
    laVersion = CreateLabel(FHandle, AboutTexts::Version);
    laCopyright = CreateLabel(FHandle, AboutTexts::Copyright);
    laAuthor = CreateLabel(FHandle, AboutTexts::Author);
    laSite = CreateLabel(FHandle, AboutTexts::SiteAddress, SS_NOTIFY);
    ::SetWindowSubclass(laSite, SiteLinkProc, 0, reinterpret_cast<DWORD_PTR>(this));
    // Default and cancel button at once: Enter and Esc both end the window.
    btClose = CreateControl(FHandle, WC_BUTTONW, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK);
    // Last, so that it lies beneath the labels and paints nothing over them.
    paAbout = CreateControl(FHandle, WC_STATICW, L"", WS_CLIPSIBLINGS, -1, WS_EX_STATICEDGE);
}

void TfmAbout::CreateFonts(UINT Dpi)
{
    DeleteFonts();
    FFont = CreateDialogFont({}, Dpi);
    FNameFont = CreateDialogFont({.PixelHeight = 19, .Bold = true}, Dpi);
    FLinkFont = CreateDialogFont({.Underline = true}, Dpi);
}

void TfmAbout::DeleteFonts()
{
    for (HFONT* Font : {&FFont, &FNameFont, &FLinkFont}) {
        if (*Font != nullptr)
            ::DeleteObject(*Font);
        *Font = nullptr;
    }
}

void TfmAbout::LayOut(UINT Dpi)
{
    CreateFonts(Dpi);
    ::SendMessageW(laProgramName, WM_SETFONT, reinterpret_cast<WPARAM>(FNameFont), FALSE);
    for (HWND Control : {laVersion, laCopyright, laAuthor, btClose})
        ::SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
    ::SendMessageW(laSite, WM_SETFONT, reinterpret_cast<WPARAM>(FLinkFont), FALSE);

    PlaceControl(paAbout, PanelPlace, Dpi);
    PlaceLabel(laProgramName, 5, Dpi);
    PlaceLabel(laVersion, 33, Dpi);
    PlaceLabel(laCopyright, 56, Dpi);
    PlaceLabel(laAuthor, 80, Dpi);
    PlaceLabel(laSite, 104, Dpi);
    PlaceControl(btClose, ClosePlace, Dpi);
    ::InvalidateRect(FHandle, nullptr, TRUE);
}

// Each label takes the size of its text and stands centred in the panel;
// Top is from the panel's top edge.
void TfmAbout::PlaceLabel(HWND Label, int Top, UINT Dpi)
{
    std::wstring Text(static_cast<std::size_t>(::GetWindowTextLengthW(Label)) + 1, L'\0');
    Text.resize(static_cast<std::size_t>(::GetWindowTextW(Label, Text.data(), static_cast<int>(Text.size()))));
    const HDC Context = ::GetDC(Label);
    const auto Font = reinterpret_cast<HFONT>(::SendMessageW(Label, WM_GETFONT, 0, 0));
    const HGDIOBJ Previous = ::SelectObject(Context, Font);
    SIZE Extent{};
    ::GetTextExtentPoint32W(Context, Text.c_str(), static_cast<int>(Text.size()), &Extent);
    ::SelectObject(Context, Previous);
    ::ReleaseDC(Label, Context);

    const int PanelLeft = ScaledPixels(PanelPlace.Left, Dpi);
    const int PanelWidth = ScaledPixels(PanelPlace.Width, Dpi);
    ::SetWindowPos(Label, nullptr, PanelLeft + (PanelWidth - Extent.cx) / 2,
                   ScaledPixels(PanelPlace.Top + Top, Dpi), Extent.cx, Extent.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfmAbout::ShowModal()
{
    ::EnableWindow(FOwner, FALSE);
    ::ShowWindow(FHandle, SW_SHOW);
    ::SetFocus(btClose);
    RunModalLoop(FHandle, FDone);
    // The owner first, so that it takes the activation back.
    ::EnableWindow(FOwner, TRUE);
    ::DestroyWindow(FHandle);
}

void TfmAbout::laSiteMouseDown()
{
    // The shell's answer is not examined: a link that cannot be opened is no error.
    ::ShellExecuteW(nullptr, L"open", WideOrEmpty(AboutTexts::SiteLink).c_str(), nullptr, nullptr,
                    SW_RESTORE);
}

LRESULT TfmAbout::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_COMMAND:
        if (LOWORD(WParam) == IDOK || LOWORD(WParam) == IDCANCEL)
            FDone = true;
        return 0;
    case DM_GETDEFID:
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_CLOSE:
        FDone = true;
        return 0;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(LParam) == laSite) {
            const auto Context = reinterpret_cast<HDC>(WParam);
            ::SetTextColor(Context, RGB(0, 0, 255));
            ::SetBkColor(Context, ::GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    case WM_DPICHANGED:
        LayOut(HIWORD(WParam));
        MoveToSuggestedRect(FHandle, LParam);
        return 0;
    case WM_NCDESTROY: {
        const HWND Handle = std::exchange(FHandle, nullptr);
        return ::DefWindowProcW(Handle, Message, WParam, LParam);
    }
    default:
        break;
    }
    return ::DefWindowProcW(FHandle, Message, WParam, LParam);
}
