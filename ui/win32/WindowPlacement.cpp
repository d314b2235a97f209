#include "WindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

BOOL CALLBACK AddMonitor(HMONITOR Monitor, HDC, LPRECT, LPARAM Monitors)
{
    MONITORINFO Info{};
    Info.cbSize = sizeof Info;
    if (::GetMonitorInfoW(Monitor, &Info))
        reinterpret_cast<std::vector<TMonitorAreas>*>(Monitors)->push_back({Info.rcMonitor, Info.rcWork});
    return TRUE;
}

// How far apart two rectangles lie, squared; 0 when they touch or overlap.
std::int64_t SquaredGap(const RECT& First, const RECT& Second)
{
    const std::int64_t Across =
        std::max({std::int64_t{0}, std::int64_t{Second.left} - First.right, std::int64_t{First.left} - Second.right});
    const std::int64_t Down =
        std::max({std::int64_t{0}, std::int64_t{Second.top} - First.bottom, std::int64_t{First.top} - Second.bottom});
    return Across * Across + Down * Down;
}

// Start, moved as little as possible so that Length fits from Low to High;
// Low when it does not fit at all.
LONG Fitted(LONG Start, LONG Length, LONG Low, LONG High)
{
    return std::max(Low, std::min(Start, High - Length));
}

}  // namespace

std::vector<TMonitorAreas> DesktopMonitors()
{
    std::vector<TMonitorAreas> Monitors;
    ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&Monitors));
    return Monitors;
}

POINT PlaceOnAMonitor(const RECT& Frame, int CaptionHeight, std::span<const TMonitorAreas> Monitors)
{
    const RECT Caption{Frame.left, Frame.top, Frame.right, Frame.top + CaptionHeight};
    const TMonitorAreas* Nearest = nullptr;
    std::int64_t NearestGap = std::numeric_limits<std::int64_t>::max();
    for (const TMonitorAreas& Monitor : Monitors) {
        RECT Shown{};
        if (::IntersectRect(&Shown, &Caption, &Monitor.Monitor))
            return {Frame.left, Frame.top};
        if (const std::int64_t Gap = SquaredGap(Caption, Monitor.Monitor); Gap < NearestGap) {
            Nearest = &Monitor;
            NearestGap = Gap;
        }
    }
    if (Nearest == nullptr)
        return {Frame.left, Frame.top};
    const RECT& Work = Nearest->WorkArea;
    return {Fitted(Frame.left, Frame.right - Frame.left, Work.left, Work.right),
            Fitted(Frame.top, Frame.bottom - Frame.top, Work.top, Work.bottom)};
}

// GetWindowPlacement gives the normal frame in workspace coordinates, which
// start at the top left corner of the work area of the frame's monitor.
RECT NormalFrame(HWND Window)
{
    WINDOWPLACEMENT Placement{};
    Placement.length = sizeof Placement;
    ::GetWindowPlacement(Window, &Placement);
    RECT Frame = Placement.rcNormalPosition;
    MONITORINFO Info{};
    Info.cbSize = sizeof Info;
    if (::GetMonitorInfoW(::MonitorFromRect(&Frame, MONITOR_DEFAULTTONEAREST), &Info))
        ::OffsetRect(&Frame, Info.rcWork.left - Info.rcMonitor.left, Info.rcWork.top - Info.rcMonitor.top);
    return Frame;
}

int CaptionHeightOf(HWND Window)
{
    RECT Frame{};
    ::GetWindowRect(Window, &Frame);
    POINT ClientTop{};
    ::ClientToScreen(Window, &ClientTop);
    return ClientTop.y - Frame.top;
}
