// Where a stored position puts the window: where it was, while any part of
// its caption lies on a monitor; otherwise the nearest place in the work area
// of the nearest monitor.

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "WindowPlacement.h"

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
        POINT Stored;
        POINT Placed;
    } Cases[] = {
        {"on the first monitor", {100, 80}, {100, 80}},
        {"partly past the left edge", {-200, 50}, {-200, 50}},
        {"one column of the caption on the second monitor", {3199, 500}, {3199, 500}},
        {"caption above the top edge", {300, -CaptionHeight}, {300, 0}},
        {"where Windows parks a minimised window", {-32000, -32000}, {0, 0}},
        {"right of the second monitor", {5000, 300}, {3200 - Width, 300}},
        {"below the first monitor", {100, 1200}, {100, 1040 - Height}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const RECT Frame{Case.Stored.x, Case.Stored.y, Case.Stored.x + Width, Case.Stored.y + Height};

        const POINT Placed = PlaceOnAMonitor(Frame, CaptionHeight, Monitors);

        EXPECT_EQ(Placed.x, Case.Placed.x);
        EXPECT_EQ(Placed.y, Case.Placed.y);
    }
}

}  // namespace
