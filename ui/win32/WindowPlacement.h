#pragma once
// Where the main window's position is taken from and where it may go: its
// normal frame, never a minimised or maximised one, and a stored place that
// lies off every monitor brought back onto one.

#include <windows.h>

#include <span>
#include <vector>

struct TMonitorAreas {
    RECT Monitor;   // the whole monitor, in desktop coordinates
    RECT WorkArea;  // the part that application bars such as the taskbar leave
};

// The monitors of the desktop, as they are now.
std::vector<TMonitorAreas> DesktopMonitors();

// Where the left and top edges of Frame go so that the window can be taken
// by its caption, the top CaptionHeight pixels of Frame: where they are when
// some part of the caption lies on a monitor; otherwise the nearest place
// inside the work area of the monitor nearest to the caption.
POINT PlaceOnAMonitor(const RECT& Frame, int CaptionHeight, std::span<const TMonitorAreas> Monitors);

// The frame that Window has when it is neither minimised nor maximised, in
// desktop coordinates.
RECT NormalFrame(HWND Window);

// The height of Window's frame above its client area: border and caption.
int CaptionHeightOf(HWND Window);
