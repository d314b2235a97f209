#pragma once
// The main window's place as the position memory sees it: its normal frame,
// never a minimised or maximised one, the monitors of the desktop, and a move
// that also serves a minimised window.

#include <windows.h>

#include <vector>

#include "WindowPlacement.h"

// The monitors of the desktop, as they are now.
std::vector<TMonitorAreas> DesktopMonitors();

// The frame that Window has when it is neither minimised nor maximised, in
// desktop coordinates.
RECT NormalFrame(HWND Window);

// Moves Window's normal frame so that its left and top edges are at Where:
// the window itself when it is shown normally, the place it is restored to
// when it is minimised.
void MoveNormalFrame(HWND Window, POINT Where);

// The height of Window's frame above its client area: border and caption.
int CaptionHeightOf(HWND Window);
