#include "ProgressBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;

class ProgressBarTest : public ::testing::Test {
protected:
    // The percentages drawn so far, one per redraw.
    std::string Drawn() const
    {
        std::string Percentages;
        const std::string Text = FOut.str();
        for (std::size_t At = Text.find('%'); At != std::string::npos; At = Text.find('%', At + 1))
            Percentages += Text.substr(At - 3, 4) + ' ';
        return Percentages;
    }

    std::chrono::steady_clock::time_point FNow{};
    std::ostringstream FOut;
    TProgressBar FBar{FOut, [this] { return FNow; }};
};

TEST_F(ProgressBarTest, RedrawsOnlyChangedPercentagesAndAtMostEvery30Milliseconds)
{
    FNow += 1s;
    FBar.Begin();
    FNow += 10ms;
    FBar.Update(5);   // too soon
    FNow += 25ms;
    FBar.Update(6);
    FNow += 40ms;
    FBar.Update(6);   // unchanged
    FNow += 40ms;
    FBar.Update(250); // shown as full
    EXPECT_EQ(Drawn(), "  0%   6% 100% ");
    EXPECT_EQ(FOut.str().find('\n'), std::string::npos);
}

TEST_F(ProgressBarTest, EndsWithTheFinalStateOnItsOwnLine)
{
    FBar.Begin();
    FNow += 1ms;
    FBar.Update(42);  // too soon to draw, but the final state shows it
    FBar.End();
    EXPECT_EQ(Drawn(), "  0%  42% ");
    EXPECT_TRUE(FOut.str().ends_with(" 42%\n"));
    EXPECT_NE(FOut.str().find("\r[################........................]  42%"),
              std::string::npos);
}

TEST_F(ProgressBarTest, TakesNoPositionsWhileHeldAndCanEndFull)
{
    FBar.Begin();
    FNow += 1s;
    FBar.Update(50);
    FBar.Hold();
    FNow += 1s;
    FBar.Update(0);
    FBar.End(100);
    EXPECT_EQ(Drawn(), "  0%  50% 100% ");
}

TEST_F(ProgressBarTest, DrawsNothingBeforeItBegins)
{
    FBar.Update(30);
    FBar.End(100);
    EXPECT_EQ(FOut.str(), "");
}

}  // namespace
