#pragma once
// The DPI a window is drawn at, and the frame and system metrics at a DPI,
// on every Windows from 7 on. The functions that give them per monitor came
// with Windows 8.1 (shcore.dll) and Windows 10, version 1607 (user32.dll):
// they are looked up at run time, and where they are missing the system's
// DPI, from the screen's device context, stands for every monitor's.

#include <windows.h>

// The DPI that Window is drawn at: its monitor's where the system tells it,
// the system's otherwise.
UINT DpiOfWindow(HWND Window);

// Frame grown from a client area to the whole window with Style and ExStyle
// (no menu), at Dpi.
void AdjustFrameForDpi(RECT& Frame, DWORD Style, DWORD ExStyle, UINT Dpi);

// GetSystemMetrics(Index) as it is at Dpi.
int SystemMetricForDpi(int Index, UINT Dpi);

// Test seam: while set, the functions above act as on Windows 7, as if the
// system had none of the newer functions.
void ActAsWindows7(bool Act);
