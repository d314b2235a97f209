#include "WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace {

bool Overlap(const TRect& First, const TRect& Second)
{
    return std::max(First.Left, Second.Left) < std::min(First.Right, Second.Right) &&
           std::max(First.Top, Second.Top) < std::min(First.Bottom, Second.Bottom);
}

// The gap between two spans; 0 when they touch or overlap. At most 2^31 - 1,
// so that the sum of two squares stays within 63 bits.
std::int64_t Gap(std::int32_t FirstLow, std::int32_t FirstHigh, std::int32_t SecondLow, std::int32_t SecondHigh)
{
    const std::int64_t Apart = std::max({std::int64_t{0}, std::int64_t{SecondLow} - FirstHigh,
                                         std::int64_t{FirstLow} - SecondHigh});
    return std::min<std::int64_t>(Apart, std::numeric_limits<std::int32_t>::max());
}

// How far apart two rectangles lie, squared; 0 when they touch or overlap.
std::int64_t SquaredGap(const TRect& First, const TRect& Second)
{
    const std::int64_t Across = Gap(First.Left, First.Right, Second.Left, Second.Right);
    const std::int64_t Down = Gap(First.Top, First.Bottom, Second.Top, Second.Bottom);
    return Across * Across + Down * Down;
}

// Start, moved as little as possible so that Length fits from Low to High;
// Low when it does not fit at all.
std::int32_t Fitted(std::int32_t Start, std::int64_t Length, std::int32_t Low, std::int32_t High)
{
    const std::int64_t Fit = std::max(std::int64_t{Low}, std::min(std::int64_t{Start}, High - Length));
    return static_cast<std::int32_t>(Fit);
}

}  // namespace

TWindowEdges PlaceOnAMonitor(const TRect& Frame, std::int32_t CaptionHeight,
                             std::span<const TMonitorAreas> Monitors)
{
    const std::int64_t CaptionBottom = std::int64_t{Frame.Top} + std::max(CaptionHeight, std::int32_t{1});
    const TRect Caption{Frame.Left, Frame.Top, Frame.Right,
                        static_cast<std::int32_t>(std::min<std::int64_t>(
                            CaptionBottom, std::numeric_limits<std::int32_t>::max()))};
    const TMonitorAreas* Nearest = nullptr;
    std::int64_t NearestGap = std::numeric_limits<std::int64_t>::max();
    for (const TMonitorAreas& Monitor : Monitors) {
        if (Overlap(Caption, Monitor.Monitor))
            return {Frame.Left, Frame.Top};
        if (const std::int64_t Gap = SquaredGap(Caption, Monitor.Monitor); Gap < NearestGap) {
            Nearest = &Monitor;
            NearestGap = Gap;
        }
    }
    if (Nearest == nullptr)
        return {Frame.Left, Frame.Top};
    const TRect& Work = Nearest->WorkArea;
    return {Fitted(Frame.Left, std::int64_t{Frame.Right} - Frame.Left, Work.Left, Work.Right),
            Fitted(Frame.Top, std::int64_t{Frame.Bottom} - Frame.Top, Work.Top, Work.Bottom)};
}
