// tarnwick.exe's answers to --help and --version, which are no file names.

#include "Usage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class TAnswer { Usage, Version, None };

TAnswer AnswerTo(const std::vector<std::string>& Arguments)
{
    const std::optional<std::string> Text = HelpOrVersionText(Arguments);
    if (!Text)
        return TAnswer::None;
    if (Text->starts_with("Usage: tarnwick.exe [INPUT [OUTPUT]]\n"))
        return TAnswer::Usage;
    EXPECT_EQ(*Text, "tarnwick " TARNWICK_PROJECT_VERSION);
    return TAnswer::Version;
}

TEST(UsageTest, HelpAndVersionAnywhereOnTheCommandLine)
{
    const struct {
        std::vector<std::string> Arguments;
        TAnswer Answer;
    } Cases[] = {
        {{"--help"}, TAnswer::Usage},
        {{"-h"}, TAnswer::Usage},
        {{"/?"}, TAnswer::Usage},
        {{"j5.sre", "--help"}, TAnswer::Usage},
        {{"--version"}, TAnswer::Version},
        {{"-V"}, TAnswer::Version},
        {{"--help", "-V"}, TAnswer::Version},
        {{}, TAnswer::None},
        {{"j5.sre", "j5.bin"}, TAnswer::None},
        {{"--helper"}, TAnswer::None},
        {{"-H"}, TAnswer::None},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(::testing::PrintToString(Case.Arguments));
        EXPECT_EQ(AnswerTo(Case.Arguments), Case.Answer);
    }
}

}  // namespace
