#include "Layout.h"

#include "Dpi.h"

namespace {

constexpr int DesignDpi = 96;

int CALLBACK NoteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM Found)
{
    *reinterpret_cast<bool*>(Found) = true;
    return 0;  // one is enough
}

bool FontInstalled(const wchar_t* Face)
{
    LOGFONTW Wanted{};
    Wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy_s(Wanted.lfFaceName, Face, _TRUNCATE);
    bool Found = false;
    const HDC Screen = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(Screen, &Wanted, NoteFontFound, reinterpret_cast<LPARAM>(&Found), 0);
    ::ReleaseDC(nullptr, Screen);
    return Found;
}

POINT CentredIn(const RECT& Area, SIZE WindowSize)
{
    return {Area.left + (Area.right - Area.left - WindowSize.cx) / 2,
            Area.top + (Area.bottom - Area.top - WindowSize.cy) / 2};
}

}  // namespace

int ScaledPixels(int Pixels, UINT Dpi)
{
    return ::MulDiv(Pixels, static_cast<int>(Dpi), DesignDpi);
}

void PlaceControl(HWND Control, const TPlace& Place, UINT Dpi)
{
    ::SetWindowPos(Control, nullptr, ScaledPixels(Place.Left, Dpi), ScaledPixels(Place.Top, Dpi),
                   ScaledPixels(Place.Width, Dpi), ScaledPixels(Place.Height, Dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE FrameSizeForClient(int Width, int Height, DWORD Style, DWORD ExStyle, UINT Dpi)
{
    RECT Frame{0, 0, ScaledPixels(Width, Dpi), ScaledPixels(Height, Dpi)};
    AdjustFrameForDpi(Frame, Style, ExStyle, Dpi);
    return {Frame.right - Frame.left, Frame.bottom - Frame.top};
}

const std::wstring& DialogFontFace()
{
    static const std::wstring Face = FontInstalled(L"Tahoma") ? L"Tahoma" : L"Segoe UI";
    return Face;
}

HFONT CreateDialogFont(const TFontStyle& Style, UINT Dpi)
{
    LOGFONTW Font{};
    Font.lfHeight = -ScaledPixels(Style.PixelHeight, Dpi);  // negative: character height
    Font.lfWeight = Style.Bold ? FW_BOLD : FW_NORMAL;
    Font.lfUnderline = Style.Underline ? TRUE : FALSE;
    Font.lfCharSet = DEFAULT_CHARSET;
    Font.lfQuality = CLEARTYPE_QUALITY;
    wcsncpy_s(Font.lfFaceName, DialogFontFace().c_str(), _TRUNCATE);
    return ::CreateFontIndirectW(&Font);
}

int CheckBoxWidth(HWND CheckBox, HFONT Font, UINT Dpi)
{
    std::wstring Text(static_cast<std::size_t>(::GetWindowTextLengthW(CheckBox)) + 1, L'\0');
    Text.resize(static_cast<std::size_t>(::GetWindowTextW(CheckBox, Text.data(), static_cast<int>(Text.size()))));
    const HDC Context = ::GetDC(CheckBox);
    const HGDIOBJ Previous = ::SelectObject(Context, Font);
    SIZE Extent{};
    ::GetTextExtentPoint32W(Context, Text.c_str(), static_cast<int>(Text.size()), &Extent);
    ::SelectObject(Context, Previous);
    ::ReleaseDC(CheckBox, Context);
    // The gap and the focus frame: a few pixels, as the system's own dialogs leave.
    return SystemMetricForDpi(SM_CXMENUCHECK, Dpi) + ScaledPixels(6, Dpi) + Extent.cx;
}

HWND CreateControl(HWND Parent, const wchar_t* ClassName, const std::wstring& Text, DWORD Style,
                   int Id, DWORD ExStyle)
{
    return ::CreateWindowExW(ExStyle, ClassName, Text.c_str(), WS_CHILD | WS_VISIBLE | Style, 0, 0,
                             0, 0, Parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                             ::GetModuleHandleW(nullptr), nullptr);
}

POINT CentredOnDesktop(SIZE WindowSize)
{
    RECT WorkArea{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &WorkArea, 0);
    return CentredIn(WorkArea, WindowSize);
}

POINT CentredOver(HWND Owner, SIZE WindowSize)
{
    RECT OwnerFrame{};
    ::GetWindowRect(Owner, &OwnerFrame);
    return CentredIn(OwnerFrame, WindowSize);
}

void MoveToSuggestedRect(HWND Window, LPARAM Suggested)
{
    const auto* Frame = reinterpret_cast<const RECT*>(Suggested);
    ::SetWindowPos(Window, nullptr, Frame->left, Frame->top, Frame->right - Frame->left,
                   Frame->bottom - Frame->top, SWP_NOZORDER | SWP_NOACTIVATE);
}
