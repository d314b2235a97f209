#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TCliOptions Parse(std::vector<std::string_view> Arguments)
{
    return ParseCommandLine(Arguments);
}

// The EUsageError's exact text for a command line that must be refused.
std::string UsageErrorOf(std::vector<std::string_view> Arguments)
{
    try {
        ParseCommandLine(Arguments);
    } catch (const EUsageError& Error) {
        return Error.what();
    }
    ADD_FAILURE() << "accepted";
    return {};
}

TEST(CommandLineTest, ReadsConversions)
{
    const TCliOptions Plain = Parse({"sre2bin", "in.sre", "out.bin"});
    EXPECT_EQ(Plain.Command, TCliCommand::SreToBin);
    EXPECT_EQ(Plain.InputName, "in.sre");
    EXPECT_EQ(Plain.OutputName, "out.bin");
    EXPECT_FALSE(Plain.Kind.has_value());
    EXPECT_FALSE(Plain.IgnoreFormat || Plain.Verbose || Plain.Quiet);

    const TCliOptions Full =
        Parse({"--quiet", "bin2sre", "--kind", "Z5", "in.bin", "--ignore-format", "out.sre", "--verbose"});
    EXPECT_EQ(Full.Command, TCliCommand::BinToSre);
    EXPECT_EQ(Full.InputName, "in.bin");
    EXPECT_EQ(Full.OutputName, "out.sre");
    EXPECT_EQ(Full.Kind, fkZ5);
    EXPECT_TRUE(Full.IgnoreFormat && Full.Verbose && Full.Quiet);
}

TEST(CommandLineTest, ReadsShortOptionsAloneAndBundled)
{
    const TCliOptions Bundled = Parse({"-qv", "bin2sre", "-kz5", "a", "b"});
    EXPECT_TRUE(Bundled.Quiet && Bundled.Verbose);
    EXPECT_EQ(Bundled.Kind, fkZ5);

    const TCliOptions Streams = Parse({"sre2bin", "-", "-v", "-", "-k", "j6"});
    EXPECT_EQ(Streams.InputName, "-");
    EXPECT_EQ(Streams.OutputName, "-");
    EXPECT_EQ(Streams.Kind, fkJ6);
    EXPECT_TRUE(Streams.Verbose && !Streams.Quiet);

    EXPECT_EQ(Parse({"-V"}).Command, TCliCommand::Version);
    EXPECT_EQ(Parse({"detect", "-h"}).Command, TCliCommand::Help);
    EXPECT_EQ(Parse({"-qh"}).Command, TCliCommand::Help);
}

TEST(CommandLineTest, NamesEveryKindAndAuto)
{
    const std::vector<std::pair<std::string_view, TFirmwareKind>> Kinds{
        {"unknown", fkUnknown}, {"j5", fkJ5}, {"j6", fkJ6}, {"j7", fkJ7},
        {"z5", fkZ5},           {"z7", fkZ7}, {"full", fkFullFlash}};
    for (const auto& [Keyword, Kind] : Kinds) {
        EXPECT_EQ(Parse({"bin2sre", "a", "b", "--kind", Keyword}).Kind, Kind) << Keyword;
        EXPECT_EQ(KindKeyword(Kind), Keyword);
    }
    const std::string KindOption = "--kind=j6";
    EXPECT_EQ(Parse({"sre2bin", "a", "b", KindOption}).Kind, fkJ6);
    EXPECT_FALSE(Parse({"sre2bin", "a", "b", "--kind", "auto"}).Kind.has_value());
}

TEST(CommandLineTest, ReadsDetectHelpVersionAndNamesAfterDoubleDash)
{
    EXPECT_EQ(Parse({"detect", "f"}).Command, TCliCommand::Detect);
    EXPECT_EQ(Parse({"detect", "f"}).InputName, "f");
    EXPECT_EQ(Parse({"--help"}).Command, TCliCommand::Help);
    EXPECT_EQ(Parse({"sre2bin", "--help"}).Command, TCliCommand::Help);
    EXPECT_EQ(Parse({"--version"}).Command, TCliCommand::Version);
    const TCliOptions Dashed = Parse({"sre2bin", "--", "--in", "-"});
    EXPECT_EQ(Dashed.InputName, "--in");
    EXPECT_EQ(Dashed.OutputName, "-");
}

TEST(CommandLineTest, RefusesWhatDoesNotFitTheUsage)
{
    struct TCase {
        std::vector<std::string_view> Arguments;
        const char* Error;
    };
    const std::vector<TCase> Cases{
        {{}, "missing command"},
        {{"convert", "a", "b"}, "unknown command 'convert'"},
        {{"sre2bin", "a"}, "missing INPUT or OUTPUT"},
        {{"sre2bin", "a", "b", "c"}, "unexpected argument 'c'"},
        {{"detect"}, "missing FILE"},
        {{"detect", "a", "b"}, "unexpected argument 'b'"},
        {{"sre2bin", "a", "b", "--fast"}, "unknown option '--fast'"},
        {{"sre2bin", "a", "b", "--kind"}, "--kind needs a value"},
        {{"sre2bin", "a", "b", "--kind", "j8"}, "unknown kind 'j8'"},
        {{"sre2bin", "a", "b", "--ignore-format"}, "--ignore-format does not apply to sre2bin"},
        {{"detect", "a", "--kind", "j5"}, "--kind does not apply to detect"},
        {{"--version", "x"}, "--version takes no other arguments"},
        {{"-V", "x"}, "-V takes no other arguments"},
        {{"sre2bin", "a", "b", "-x"}, "unknown option '-x'"},
        {{"sre2bin", "a", "b", "-k"}, "-k needs a value"},
        {{"sre2bin", "a", "b", "-kh"}, "unknown kind 'h'"},  // -k's value, not -h
        // Taken whole before any letter counts: a file's name, not -h.
        {{"bin2sre", "-dash.bin", "x.sre"}, "unknown option '-d'"},
        {{"sre2bin", "a", "b", "-hx"}, "unknown option '-x'"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(UsageErrorOf(Case.Arguments), Case.Error);
}

}  // namespace
