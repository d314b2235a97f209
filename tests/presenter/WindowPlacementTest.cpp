// Where a stored position puts the window: where it was, while any part of
// its caption lies on a monitor; otherwise the nearest place in the work area
// of the nearest monitor.

#include "WindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

constexpr int Width = 470;
constexpr int Height = 233;
constexpr int CaptionHeight = 30;

// A 1920 x 1080 monitor with the taskbar at its bottom, and a 1280 x 1024
// one to its right.
const std::vector<TMonitorAreas> Monitors{
    {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
    {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}},
};

TEST(WindowPlacementTest, CaptionOffEveryMonitorComesToTheNearestWorkArea)
{
    const struct {
        const char* Name;
        TWindowEdges Stored;
        TWindowEdges Placed;
    } Cases[] = {
        {"on the first monitor", {100, 80}, {100, 80}},
        {"partly past the left edge", {-200, 50}, {-200, 50}},
        {"one column of the caption on the second monitor", {3199, 500}, {3199, 500}},
        {"one row of the caption on the first monitor", {300, 1 - CaptionHeight}, {300, 1 - CaptionHeight}},
        {"caption above the top edge", {300, -CaptionHeight}, {300, 0}},
        {"where Windows parks a minimised window", {-32000, -32000}, {0, 0}},
        {"right of the second monitor", {5000, 300}, {3200 - Width, 300}},
        {"below the first monitor", {100, 1200}, {100, 1040 - Height}},
        // 180 across and 320 down from the first, 376 down from the second:
        // nearer the first, though not by the sum of the two.
        {"below the gap between them, nearer the first", {2100, 1400}, {1920 - Width, 1040 - Height}},
        {"at the end of the coordinates", {INT_MAX - Width, INT_MIN}, {3200 - Width, 0}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TRect Frame{Case.Stored.Left, Case.Stored.Top, Case.Stored.Left + Width, Case.Stored.Top + Height};

        EXPECT_EQ(PlaceOnAMonitor(Frame, CaptionHeight, Monitors), Case.Placed);
    }
}

// A frame that reports no caption still has its top row to be taken by; with
// no monitor known the place stays.
TEST(WindowPlacementTest, NoCaptionHeightOrNoMonitor)
{
    EXPECT_EQ(PlaceOnAMonitor({100, 1079, 570, 1312}, 0, Monitors), (TWindowEdges{100, 1079}));
    EXPECT_EQ(PlaceOnAMonitor({100, 1080, 570, 1313}, 0, Monitors), (TWindowEdges{100, 1040 - Height}));
    EXPECT_EQ(PlaceOnAMonitor({5000, 5000, 5470, 5233}, CaptionHeight, {}), (TWindowEdges{5000, 5000}));
}

}  // namespace
