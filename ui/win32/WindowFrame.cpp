#include "WindowFrame.h"

#include "Dpi.h"

namespace {

TRect RectOf(const RECT& Rect)
{
    return {Rect.left, Rect.top, Rect.right, Rect.bottom};
}

BOOL CALLBACK AddMonitor(HMONITOR Monitor, HDC, LPRECT, LPARAM Monitors)
{
    MONITORINFO Info{};
    Info.cbSize = sizeof Info;
    if (::GetMonitorInfoW(Monitor, &Info))
        reinterpret_cast<std::vector<TMonitorAreas>*>(Monitors)->push_back(
            {RectOf(Info.rcMonitor), RectOf(Info.rcWork)});
    return TRUE;
}

// How far workspace coordinates, which GetWindowPlacement and
// SetWindowPlacement use, lie from desktop coordinates: they start at the top
// left corner of the work area of the frame's monitor.
POINT WorkspaceOffset(const RECT& Frame)
{
    MONITORINFO Info{};
    Info.cbSize = sizeof Info;
    if (!::GetMonitorInfoW(::MonitorFromRect(&Frame, MONITOR_DEFAULTTONEAREST), &Info))
        return {0, 0};
    return {Info.rcWork.left - Info.rcMonitor.left, Info.rcWork.top - Info.rcMonitor.top};
}

}  // namespace

std::vector<TMonitorAreas> DesktopMonitors()
{
    std::vector<TMonitorAreas> Monitors;
    ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&Monitors));
    return Monitors;
}

RECT NormalFrame(HWND Window)
{
    WINDOWPLACEMENT Placement{};
    Placement.length = sizeof Placement;
    ::GetWindowPlacement(Window, &Placement);
    RECT Frame = Placement.rcNormalPosition;
    const POINT Offset = WorkspaceOffset(Frame);
    ::OffsetRect(&Frame, Offset.x, Offset.y);
    return Frame;
}

// A minimised window keeps its normal frame apart: moving the window itself
// would move only its minimised place, and the restored window would come
// back where it stood before.
void MoveNormalFrame(HWND Window, POINT Where)
{
    if (!::IsIconic(Window)) {
        ::SetWindowPos(Window, nullptr, Where.x, Where.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    WINDOWPLACEMENT Placement{};
    Placement.length = sizeof Placement;
    if (!::GetWindowPlacement(Window, &Placement))
        return;
    RECT Frame = Placement.rcNormalPosition;
    ::OffsetRect(&Frame, Where.x - Frame.left, Where.y - Frame.top);
    const POINT Offset = WorkspaceOffset(Frame);
    ::OffsetRect(&Frame, -Offset.x, -Offset.y);
    Placement.rcNormalPosition = Frame;
    Placement.showCmd = SW_SHOWMINNOACTIVE;  // still minimised, and not activated by this
    ::SetWindowPlacement(Window, &Placement);
}

// From the window's style, not from where it stands, so that a minimised
// window gives the height that it has when restored.
int CaptionHeightOf(HWND Window)
{
    RECT Frame{0, 0, 0, 0};
    AdjustFrameForDpi(Frame, static_cast<DWORD>(::GetWindowLongPtrW(Window, GWL_STYLE)),
                      static_cast<DWORD>(::GetWindowLongPtrW(Window, GWL_EXSTYLE)), DpiOfWindow(Window));
    return -Frame.top;
}
