// tarnwick-cli as a user runs it: a child process in a folder of its own,
// with its output, error output and exit status captured.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "ChildProcess.h"
#include "CommandLine.h"
#include "TestFiles.h"

namespace {

using TCliRun = TChildRun;

std::string ReadWholeFile(const std::filesystem::path& FileName)
{
    return ::ReadWholeFile(Utf8FromPath(FileName));
}

void WriteWholeFile(const std::filesystem::path& FileName, const std::string& Contents)
{
    ::WriteWholeFile(Utf8FromPath(FileName), Contents);
}

// A J5 image of pseudo-random bytes, the same in every run.
std::string J5Image()
{
    std::mt19937 Generator(5);
    std::string Image(static_cast<std::size_t>(BINSizes[fkJ5]), '\0');
    for (char& Byte : Image)
        Byte = static_cast<char>(Generator() & 0xFF);
    return Image;
}

class CliTest : public ::testing::Test {
protected:
    std::filesystem::path Path(const std::string& Name) const { return FFolder.Path() / PathFromUtf8(Name); }

    // Runs tarnwick-cli in the test's folder. Errors go to ErrorsPath when
    // given (a terminal, say), to a file that is read back otherwise.
    TCliRun Run(const std::vector<std::string>& Arguments, const std::string& ErrorsPath = "")
    {
        return RunChild(TARNWICK_CLI_PATH, Arguments, FFolder.Path(), ErrorsPath);
    }

    TTempDirectory FFolder;
};

const std::string S3Record = "S30900000000AABBCCDDE8\n";  // AA BB CC DD at offset 0

TEST_F(CliTest, HelpAndVersionGoToStandardOutput)
{
    const TCliRun Help = Run({"--help"});
    EXPECT_EQ(Help.Status, 0);
    EXPECT_EQ(Help.Out, UsageText);
    EXPECT_EQ(Help.Errors, "");

    const TCliRun Version = Run({"--version"});
    EXPECT_EQ(Version.Status, 0);
    EXPECT_EQ(Version.Out, "tarnwick-cli 2.0\n");
}

TEST_F(CliTest, AUsageErrorSaysWhatIsWrongAndShowsTheUsage)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> Cases{
        {{}, "missing command"},
        {{"sre2bin", "in.sre"}, "missing INPUT or OUTPUT"},
        {{"bin2sre", "a", "b", "--kind", "j9"}, "unknown kind 'j9'"},
    };
    for (const auto& [Arguments, Problem] : Cases) {
        const TCliRun Result = Run(Arguments);
        EXPECT_EQ(Result.Status, 2) << Problem;
        EXPECT_EQ(Result.Out, "");
        EXPECT_EQ(Result.Errors, "tarnwick-cli: " + Problem + "\n\n" + std::string(UsageText));
    }
}

TEST_F(CliTest, ConvertsSilentlyWithAGivenKind)
{
    WriteWholeFile(Path("in.sre"), S3Record);
    const TCliRun Swapped = Run({"sre2bin", "in.sre", "j5.bin", "--kind", "j5"});
    EXPECT_EQ(Swapped.Status, 0);
    EXPECT_EQ(Swapped.Out + Swapped.Errors, "");
    EXPECT_EQ(ReadWholeFile(Path("j5.bin")), "\xDD\xCC\xBB\xAA");

    EXPECT_EQ(Run({"sre2bin", "--kind=z5", "in.sre", "z5.bin"}).Status, 0);
    EXPECT_EQ(ReadWholeFile(Path("z5.bin")), "\xAA\xBB\xCC\xDD");

    WriteWholeFile(Path("any.bin"), "\x01\x02\x03\x04");
    EXPECT_EQ(Run({"bin2sre", "any.bin", "any.sre", "--kind", "unknown", "--ignore-format"}).Status, 0);
    EXPECT_EQ(ReadWholeFile(Path("any.sre")),
              "S00600004844521B\r\nS3090000000004030201EC\r\nS70500000000FA\r\n");
}

TEST_F(CliTest, RecognisesAFirmwareImageAndConvertsItBothWays)
{
    const std::string Image = J5Image();
    WriteWholeFile(Path("j5.bin"), Image);
    ASSERT_EQ(Run({"bin2sre", "j5.bin", "j5.sre"}).Status, 0);
    EXPECT_EQ(std::filesystem::file_size(Path("j5.sre")), static_cast<std::uintmax_t>(SRESizes[fkJ5]));

    const TCliRun Detected = Run({"detect", "j5.sre"});
    EXPECT_EQ(Detected.Status, 0);
    EXPECT_EQ(Detected.Out, "sre2bin: j5 (J5 Firmware)\nbin2sre: unknown\n");

    const TCliRun Back = Run({"sre2bin", "j5.sre", "back.bin", "--verbose"});
    EXPECT_EQ(Back.Status, 0);
    EXPECT_EQ(Back.Out, "Converted j5.sre to back.bin: J5 Firmware, 3630488 bytes.\n");
    std::string Expected = Image;
    Expected.replace(0xBAC, 0x10000 - 0xBAC, 0x10000 - 0xBAC, '\xFF');  // not in the layout
    EXPECT_TRUE(ReadWholeFile(Path("back.bin")) == Expected);
}

TEST_F(CliTest, ALoadFailureNamesTheFileAndLineAndLeavesTheOutputAlone)
{
    const std::vector<std::pair<std::string, std::string>> Cases{
        {"S3090000000AGBBCCDDD8\n", "in.sre:1: Incorrect byte value.\n"},
        {S3Record + "S1030000FC\n", "in.sre:2: Invalid S-Record format.\n"},
        {"comment\n" + S3Record + "S30900000000AABBCCDDE9\n", "in.sre:3: Check sum error.\n"},
        {S3Record + "S30500400001B9\n", "in.sre:2: Out of memory.\n"},
    };
    WriteWholeFile(Path("out.bin"), "keep");
    for (const auto& [Text, Message] : Cases) {
        WriteWholeFile(Path("in.sre"), Text);
        const TCliRun Result = Run({"sre2bin", "in.sre", "out.bin", "--kind", "j5"});
        EXPECT_EQ(Result.Status, 1) << Message;
        EXPECT_EQ(Result.Errors, Message);
        EXPECT_EQ(Result.Out, "");
        EXPECT_EQ(ReadWholeFile(Path("out.bin")), "keep");
    }
}

TEST_F(CliTest, RefusalsPrintTheWindowsTextAlone)
{
    WriteWholeFile(Path("odd.bin"), "odd size");
    struct TCase {
        std::vector<std::string> Arguments;
        const char* Message;
    };
    const std::vector<TCase> Cases{
        {{"sre2bin", "missing.sre", "out.bin"}, "File not found.\n"},
        {{"sre2bin", "missing.sre", "out.bin", "--kind", "j5"}, "File not found.\n"},
        {{"bin2sre", "odd.bin", "out.sre"}, "Incorrect file format.\n"},
        {{"bin2sre", "odd.bin", "out.sre", "--kind", "full"}, "Version not supported.\n"},
        {{"bin2sre", "odd.bin", "out.sre", "--kind", "j5"}, "Incorrect file format.\n"},
        {{"bin2sre", "odd.bin", "./odd.bin", "--kind", "unknown", "--ignore-format"},
         "Input and output must be different files.\n"},
        {{"bin2sre", "odd.bin", "", "--kind", "unknown"}, "Please enter output file name.\n"},
    };
    for (const TCase& Case : Cases) {
        const TCliRun Result = Run(Case.Arguments);
        EXPECT_EQ(Result.Status, 1) << Case.Message;
        EXPECT_EQ(Result.Errors, Case.Message);
        EXPECT_EQ(Result.Out, "");
    }
    EXPECT_EQ(ReadWholeFile(Path("odd.bin")), "odd size");
}

TEST_F(CliTest, NamesWithNonAsciiLettersAndSpacesPassThroughUnchanged)
{
    // Windows hands a program its arguments in the ANSI code page unless it
    // asks for UTF-16, and opens files by ANSI names the same way.
    WriteWholeFile(Path("grüße in.sre"), S3Record);
    WriteWholeFile(Path("Ω out.bin"), "an older and longer output");
    const TCliRun Converted = Run({"sre2bin", "grüße in.sre", "Ω out.bin", "--kind", "z5", "--verbose"});
    EXPECT_EQ(Converted.Status, 0);
    EXPECT_EQ(Converted.Out, "Converted grüße in.sre to Ω out.bin: Z5 Firmware, 4 bytes.\n");
    EXPECT_EQ(ReadWholeFile(Path("Ω out.bin")), "\xAA\xBB\xCC\xDD");

    WriteWholeFile(Path("ä.sre"), "S3090000000AGBBCCDDD8\n");
    EXPECT_EQ(Run({"sre2bin", "ä.sre", "Ω out.bin", "--kind", "j5"}).Errors, "ä.sre:1: Incorrect byte value.\n");
}

TEST_F(CliTest, TheSameFileUnderAnotherNameIsRefusedAndAnyOtherOutputReplaced)
{
    const std::string Image = J5Image();
    WriteWholeFile(Path("j5.bin"), Image);
    std::filesystem::create_hard_link(Path("j5.bin"), Path("j5 link.bin"));
    const TCliRun Linked = Run({"bin2sre", "j5.bin", "j5 link.bin"});
    EXPECT_EQ(Linked.Status, 1);
    EXPECT_EQ(Linked.Errors, "Input and output must be different files.\n");
    EXPECT_TRUE(ReadWholeFile(Path("j5.bin")) == Image);

    // An existing output that is another file is no reason to refuse.
    WriteWholeFile(Path("j5.sre"), "older");
    const TCliRun Replaced = Run({"bin2sre", "j5.bin", "j5.sre"});
    EXPECT_EQ(Replaced.Status, 0) << Replaced.Errors;
    EXPECT_EQ(std::filesystem::file_size(Path("j5.sre")), static_cast<std::uintmax_t>(SRESizes[fkJ5]));
}

TEST_F(CliTest, DetectFailsOnAFileOfNoKnownSize)
{
    WriteWholeFile(Path("odd.bin"), "odd size");
    const TCliRun Odd = Run({"detect", "odd.bin"});
    EXPECT_EQ(Odd.Status, 1);
    EXPECT_EQ(Odd.Out, "sre2bin: unknown\nbin2sre: unknown\n");
    EXPECT_EQ(Odd.Errors, "Incorrect file format.\n");

    const TCliRun Missing = Run({"detect", "missing.bin"});
    EXPECT_EQ(Missing.Status, 1);
    EXPECT_EQ(Missing.Out, "");
    EXPECT_EQ(Missing.Errors, "File not found.\n");
}

#ifndef _WIN32
// Error output on a pseudo-terminal, read back once the child has ended.
class TPseudoTerminal {
public:
    TPseudoTerminal() : FMaster(::posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (FMaster >= 0 && ::grantpt(FMaster) == 0 && ::unlockpt(FMaster) == 0)
            FSlaveName = ::ptsname(FMaster);
    }
    ~TPseudoTerminal()
    {
        if (FMaster >= 0)
            ::close(FMaster);
    }
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    // Empty when this machine has no pseudo-terminals.
    const std::string& SlaveName() const { return FSlaveName; }

    std::string ReadAvailable()
    {
        ::fcntl(FMaster, F_SETFL, ::fcntl(FMaster, F_GETFL) | O_NONBLOCK);
        std::string Text;
        char Block[4096];
        for (ssize_t Got; (Got = ::read(FMaster, Block, sizeof Block)) > 0;)
            Text.append(Block, static_cast<std::size_t>(Got));
        return Text;
    }

private:
    int FMaster;
    std::string FSlaveName;
};

TEST_F(CliTest, DrawsAProgressBarOnlyOnATerminalAndNotWhenQuiet)
{
    WriteWholeFile(Path("in.sre"), S3Record);
    TPseudoTerminal Terminal;
    if (Terminal.SlaveName().empty())
        GTEST_SKIP() << "no pseudo-terminal on this machine";
    // The master keeps the slave's output; a second opening keeps the slave alive.
    const int KeepOpen = ::open(Terminal.SlaveName().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(KeepOpen, 0);
    EXPECT_EQ(Run({"sre2bin", "in.sre", "out.bin", "--kind", "j5"}, Terminal.SlaveName()).Status, 0);
    const std::string Shown = Terminal.ReadAvailable();
    EXPECT_NE(Shown.find("\r[....."), std::string::npos) << Shown;
    EXPECT_NE(Shown.find("] 100%"), std::string::npos) << Shown;

    EXPECT_EQ(Run({"sre2bin", "in.sre", "out.bin", "--kind", "j5", "--quiet"}, Terminal.SlaveName())
                  .Status,
              0);
    EXPECT_EQ(Terminal.ReadAvailable(), "");
    ::close(KeepOpen);
}
#else
TEST_F(CliTest, DrawsAProgressBarOnlyOnATerminalAndNotWhenQuiet)
{
    GTEST_SKIP() << "a console window cannot be handed to a child process and read back under Wine";
}
#endif

}  // namespace
