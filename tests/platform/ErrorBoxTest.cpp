/*
 * Checks how a text given to ShowErrorBox reaches the handler installed at that moment, or
 * standard error when there is none. Recording handlers append to a local vector, and a
 * TErrorBoxScope in each test puts the earlier handler back at its end, so tests do not affect
 * each other. ErrorAbort is checked as the same display followed by an EAbort.
 */
#include "ErrorBox.h"

#include "Abort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TErrorBoxHandler Recorder(std::vector<std::string>& Shown)
{
    // Captured by reference: the vector must be declared before the scope that installs this
    // handler, so that it outlives it.
    return [&Shown](const std::string& Text) { Shown.push_back(Text); };
}

}  // namespace

TEST(ErrorBoxTest, InstalledHandlerReceivesTheText)
{
    std::vector<std::string> Shown;
    const TErrorBoxScope Scope(Recorder(Shown));
    ShowErrorBox("File not found.");
    EXPECT_EQ(Shown, std::vector<std::string>{"File not found."});
}

TEST(ErrorBoxTest, SetReturnsTheHandlerItReplaces)
{
    std::vector<std::string> First;
    std::vector<std::string> Second;
    const TErrorBoxScope Scope(Recorder(First));

    TErrorBoxHandler Replaced = SetErrorBoxHandler(Recorder(Second));
    ShowErrorBox("to the second");
    // Reinstalls the recorder for First; the next text reaches it only if SetErrorBoxHandler
    // really returned the handler it displaced.
    SetErrorBoxHandler(std::move(Replaced));
    ShowErrorBox("to the first");

    EXPECT_EQ(First, std::vector<std::string>{"to the first"});
    EXPECT_EQ(Second, std::vector<std::string>{"to the second"});
}

TEST(ErrorBoxTest, ScopeRestoresThePreviousHandler)
{
    std::vector<std::string> Outer;
    std::vector<std::string> Inner;
    const TErrorBoxScope OuterScope(Recorder(Outer));
    {
        const TErrorBoxScope InnerScope(Recorder(Inner));
        ShowErrorBox("inner");
    }
    ShowErrorBox("outer");
    EXPECT_EQ(Inner, std::vector<std::string>{"inner"});
    EXPECT_EQ(Outer, std::vector<std::string>{"outer"});
}

TEST(ErrorBoxTest, WithoutHandlerTheTextGoesToStandardErrorWithNewline)
{
    const TErrorBoxScope NoHandler(nullptr);
    testing::internal::CaptureStderr();
    ShowErrorBox("Check sum error.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Check sum error.\n");
}

TEST(ErrorBoxTest, ErrorAbortShowsTheTextThenAbortsSilently)
{
    std::vector<std::string> Shown;
    const TErrorBoxScope Scope(Recorder(Shown));
    EXPECT_THROW(ErrorAbort("Invalid S-Record format."), EAbort);
    EXPECT_EQ(Shown, std::vector<std::string>{"Invalid S-Record format."});
}
