#pragma once
// Where a stored window position may put the window: where it was stored,
// while the window can be taken by its caption there; otherwise onto the
// monitor nearest to it, as for a position stored on a monitor since removed.

#include <cstdint>
#include <span>

// A rectangle in desktop pixels; Right and Bottom lie just outside it.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    bool operator==(const TRect&) const = default;
};

struct TMonitorAreas {
    TRect Monitor;   // the whole monitor
    TRect WorkArea;  // the part that application bars such as the taskbar leave
};

struct TWindowEdges {
    std::int32_t Left = 0;
    std::int32_t Top = 0;

    bool operator==(const TWindowEdges&) const = default;
};

// Where the left and top edges of Frame go so that the window can be taken by
// its caption, the top CaptionHeight pixels of Frame (at least its top row):
// where they are when some part of the caption lies on a monitor; otherwise
// the nearest place inside the work area of the monitor nearest to the
// caption, by the straight (squared) distance. With no monitor known, where
// they are.
TWindowEdges PlaceOnAMonitor(const TRect& Frame, std::int32_t CaptionHeight,
                             std::span<const TMonitorAreas> Monitors);
