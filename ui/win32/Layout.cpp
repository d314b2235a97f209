#include "Layout.h"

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
    ::AdjustWindowRectExForDpi(&Frame, Style, FALSE, ExStyle, Dpi);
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
