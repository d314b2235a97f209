#pragma once
// Pixel layouts designed at 96 dots per inch, scaled to the DPI of the
// monitor a window stands on, and the windows' font.

#include <windows.h>

#include <string>

// A control's place in its window's client area, in pixels at 96 DPI.
struct TPlace {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Pixels at 96 DPI as pixels at Dpi.
int ScaledPixels(int Pixels, UINT Dpi);

// Moves and sizes Control to Place at Dpi.
void PlaceControl(HWND Control, const TPlace& Place, UINT Dpi);

// The whole window's width and height for a client area of Width x Height
// pixels at 96 DPI, with the frame that Style gives it.
SIZE FrameSizeForClient(int Width, int Height, DWORD Style, DWORD ExStyle, UINT Dpi);

// Tahoma where it is installed, Segoe UI otherwise.
const std::wstring& DialogFontFace();

struct TFontStyle {
    int PixelHeight = 11;  // character height at 96 DPI; 11 is 8 point
    bool Bold = false;
    bool Underline = false;
};

// The dialog font face in Style at Dpi. The caller deletes it.
HFONT CreateDialogFont(const TFontStyle& Style, UINT Dpi);

// The width that the check box CheckBox needs to show its whole text in
// Font at Dpi: the box, the gap after it, the text and its focus frame.
int CheckBoxWidth(HWND CheckBox, HFONT Font, UINT Dpi);

// Creates a child control with the given window class, text and style.
HWND CreateControl(HWND Parent, const wchar_t* ClassName, const std::wstring& Text, DWORD Style,
                   int Id, DWORD ExStyle = 0);

// The window centred on the work area of the primary monitor: where its
// left and top edges go.
POINT CentredOnDesktop(SIZE WindowSize);
// The window centred over Owner's frame.
POINT CentredOver(HWND Owner, SIZE WindowSize);

// After a move to a monitor of another DPI: the window takes the frame that
// the system suggests (WM_DPICHANGED's LParam).
void MoveToSuggestedRect(HWND Window, LPARAM Suggested);
