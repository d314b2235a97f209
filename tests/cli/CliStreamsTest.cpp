// tarnwick-cli in pipelines: "-" and /dev/stdin or /dev/stdout as its files,
// a reader that goes away early, and a kind that a stream cannot show. Every
// run has a time limit, so that a hang fails instead of blocking.

#include <csignal>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRunner.h"
#include "FirmwareCatalogue.h"
#include "TestFiles.h"

namespace {

// One J5 image as binary and S-record files converted the ordinary way, for
// every test of this suite: the conversions through pipes must equal them.
class CliStreamsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Temporary = std::make_unique<TTempDirectory>();
        Folder = Temporary->Path();
        std::mt19937 Generator(7);
        Image.resize(static_cast<std::size_t>(BINSizes[fkJ5]));
        for (char& Byte : Image)
            Byte = static_cast<char>(Generator() & 0xFF);
        WriteWholeFile(Folder / "j5.bin", Image);
        ASSERT_EQ(RunCliIn(Folder, {"bin2sre", "j5.bin", "j5.sre"}).Status, 0);
        ASSERT_EQ(RunCliIn(Folder, {"sre2bin", "j5.sre", "back.bin"}).Status, 0);
        Records = ReadWholeFile(Folder / "j5.sre");
        Loaded = ReadWholeFile(Folder / "back.bin");
    }
    static void TearDownTestSuite() { Temporary.reset(); }

    static TCliRun Run(const std::vector<std::string>& Arguments, const TCliStreams& Streams = {})
    {
        TCliRun Result = RunCliIn(Folder, Arguments, Streams);
        EXPECT_FALSE(Result.Hung) << "tarnwick-cli hung";
        return Result;
    }

    static inline std::unique_ptr<TTempDirectory> Temporary;
    static inline std::filesystem::path Folder;
    static inline std::string Image;    // the binary image
    static inline std::string Records;  // its S-record file
    static inline std::string Loaded;   // that file loaded again
};

TEST_F(CliStreamsTest, ReadsStandardInputAndWritesStandardOutput)
{
    struct TCase {
        std::vector<std::string> Arguments;
        const std::string& Input;
        const std::string& Expected;  // on standard output, or in out.sre
    };
    const std::vector<TCase> Cases{
        {{"bin2sre", "-", "out.sre", "-k", "j5"}, Image, Records},
        {{"bin2sre", "/dev/stdin", "out.sre", "--kind", "j5"}, Image, Records},
        {{"bin2sre", "-", "-", "-k", "j5"}, Image, Records},
        {{"sre2bin", "-", "-", "-k", "j5"}, Records, Loaded},
        {{"sre2bin", "/dev/stdin", "/dev/stdout", "-k", "j5"}, Records, Loaded},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Arguments[1] + " " + Case.Arguments[2]);
        std::filesystem::remove(Folder / "out.sre");
        const TCliRun Result = Run(Case.Arguments, {.Input = Case.Input});
        EXPECT_EQ(Result.Status, 0) << Result.Errors;
        const bool ToFile = Case.Arguments[2] == "out.sre";
        EXPECT_TRUE((ToFile ? ReadWholeFile(Folder / "out.sre") : Result.Out) == Case.Expected);
    }
}

// A reader that goes away (head -c 20) ends the tool: by SIGPIPE, or where
// that signal is ignored, by a write error.
TEST_F(CliStreamsTest, AReaderThatGoesAwayEndsTheTool)
{
    for (const char* Output : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(Output);
        const TCliRun Killed = Run({"sre2bin", "j5.sre", Output}, {.OutputLimit = 20});
        EXPECT_EQ(Killed.Out, Loaded.substr(0, 20));
        EXPECT_EQ(Killed.Signal, SIGPIPE);

        const TCliRun Failed = Run({"sre2bin", "j5.sre", Output}, {.OutputLimit = 20, .IgnoreBrokenPipe = true});
        EXPECT_EQ(Failed.Status, 1);
        const std::string Shown = Output == std::string("-") ? "standard output" : Output;
        EXPECT_EQ(Failed.Errors, "tarnwick-cli: " + Shown + ": File write error. (Broken pipe)\n");
    }
}

TEST_F(CliStreamsTest, AStreamMustBeToldItsKind)
{
    const TCliRun Convert = Run({"bin2sre", "-", "out.sre"}, {.Input = Image});
    EXPECT_EQ(Convert.Status, 2);
    EXPECT_TRUE(Convert.Errors.starts_with("tarnwick-cli: standard input: a stream's kind cannot be "
                                           "recognised by its size; name it with --kind KIND\n"))
        << Convert.Errors;
    EXPECT_FALSE(std::filesystem::exists(Folder / "out.sre"));

    const TCliRun Detect = Run({"detect", "-"}, {.Input = Image});
    EXPECT_EQ(Detect.Status, 1);
    EXPECT_EQ(Detect.Errors, "tarnwick-cli: standard input: a stream's kind cannot be recognised by its size\n");
}

// Standard output is the stream the shell opened, not reopened: output
// appended with ">>" keeps what the file held, and a report stays out of the data.
TEST_F(CliStreamsTest, StandardOutputContinuesTheShellsRedirection)
{
    WriteWholeFile(Folder / "four.bin", "\x01\x02\x03\x04");
    WriteWholeFile(Folder / "log", "log\n");
    const TCliRun Result = Run({"bin2sre", "four.bin", "-", "-k", "unknown", "--ignore-format", "-v"},
                               {.AppendOutputTo = Folder / "log"});
    EXPECT_EQ(Result.Status, 0);
    EXPECT_EQ(ReadWholeFile(Folder / "log"),
              "log\nS00600004844521B\r\nS3090000000004030201EC\r\nS70500000000FA\r\n");
    EXPECT_EQ(Result.Errors, "Converted four.bin to standard output: unknown kind, 4 bytes.\n");
}

}  // namespace
