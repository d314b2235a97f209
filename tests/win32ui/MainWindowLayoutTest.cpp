// The main window's controls as the system draws them, at 96 DPI and after
// a move to a monitor of 144 DPI: the check box shows its whole text, in
// whatever width the system's dialog font gives it.

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "Dpi.h"
#include "unMain.h"

namespace {

HWND OriginalCheckBox(HWND Window)
{
    return ::FindWindowExW(Window, nullptr, nullptr, L"Ignore original firmware format");
}

// The rightmost column in which Control paints anything but its background,
// drawn twice as wide as it is: a text cut off at its edge shows there.
int RightmostInk(HWND Control)
{
    RECT Client{};
    ::GetClientRect(Control, &Client);
    const int Wide = 2 * Client.right;
    const int Height = Client.bottom;
    ::SetWindowPos(Control, nullptr, 0, 0, Wide, Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    const HDC Screen = ::GetDC(nullptr);
    const HDC Memory = ::CreateCompatibleDC(Screen);
    const HBITMAP Bitmap = ::CreateCompatibleBitmap(Screen, Wide, Height);
    const HGDIOBJ Previous = ::SelectObject(Memory, Bitmap);
    const RECT Whole{0, 0, Wide, Height};
    ::FillRect(Memory, &Whole, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SendMessageW(Control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Memory), PRF_CLIENT | PRF_ERASEBKGND);

    const COLORREF Background = ::GetPixel(Memory, Wide - 1, 0);
    int Rightmost = -1;
    for (int X = 0; X < Wide; ++X)
        for (int Y = 0; Y < Height; ++Y)
            if (::GetPixel(Memory, X, Y) != Background)
                Rightmost = X;

    ::SelectObject(Memory, Previous);
    ::DeleteObject(Bitmap);
    ::DeleteDC(Memory);
    ::ReleaseDC(nullptr, Screen);
    ::SetWindowPos(Control, nullptr, 0, 0, Client.right, Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return Rightmost;
}

// As the system tells a window that its monitor's DPI changed, with the frame it suggests.
void MoveToDpi(HWND Window, UINT Dpi)
{
    RECT Frame{};
    ::GetWindowRect(Window, &Frame);
    ::SendMessageW(Window, WM_DPICHANGED, MAKEWPARAM(Dpi, Dpi), reinterpret_cast<LPARAM>(&Frame));
}

class MainWindowLayoutTest : public ::testing::TestWithParam<UINT> {
protected:
    static void SetUpTestSuite()
    {
        const INITCOMMONCONTROLSEX Controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&Controls);
    }
};

TEST_P(MainWindowLayoutTest, CheckBoxShowsItsWholeText)
{
    const UINT Dpi = GetParam();
    TfmMain Window;
    MoveToDpi(Window.FHandle, Dpi);
    const HWND CheckBox = OriginalCheckBox(Window.FHandle);
    ASSERT_NE(CheckBox, nullptr);
    RECT Client{};
    ::GetClientRect(CheckBox, &Client);

    EXPECT_GE(Client.right, ::MulDiv(185, static_cast<int>(Dpi), 96));
    const int Ink = RightmostInk(CheckBox);
    EXPECT_GT(Ink, Client.right / 2);  // the text was drawn at all
    EXPECT_LT(Ink, Client.right);
}

INSTANTIATE_TEST_SUITE_P(Dpi, MainWindowLayoutTest, ::testing::Values(96U, 144U));

// Without the per-monitor functions of later Windows the window is laid out
// at the system's DPI, its client area as designed.
TEST_F(MainWindowLayoutTest, AsOnWindows7TheWindowTakesTheSystemsDpi)
{
    ActAsWindows7(true);
    const TfmMain Window;
    ActAsWindows7(false);
    const HDC Screen = ::GetDC(nullptr);
    const int SystemDpi = ::GetDeviceCaps(Screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, Screen);

    RECT Client{};
    ::GetClientRect(Window.FHandle, &Client);
    EXPECT_EQ(Client.right, ::MulDiv(464, SystemDpi, 96));
    EXPECT_EQ(Client.bottom, ::MulDiv(208, SystemDpi, 96));
}

}  // namespace
