// tarnwick-cli through the real binary: results, messages, options and the
// failure to deliver its output.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "CliTestSupport.h"
#include "CommandLine.h"

namespace {

class CliTest : public TCliFolderTest {};

const std::string S3Record = "S30900000000AABBCCDDE8\n";  // AA BB CC DD at offset 0

// The system's words for a missing file, as the tool adds them.
const std::string NoSuchFile = " (No such file or directory)\n";

TEST_F(CliTest, HelpAndVersionGoToStandardOutput)
{
    for (const char* Option : {"--help", "-h"}) {
        const TCliRun Help = Run({Option});
        EXPECT_EQ(Help.Status, 0);
        EXPECT_EQ(Help.Out, UsageText);
        EXPECT_EQ(Help.Errors, "");
    }
    // The number of the CMake project, whatever it is.
    for (const char* Option : {"--version", "-V"}) {
        const TCliRun Version = Run({Option});
        EXPECT_EQ(Version.Status, 0);
        EXPECT_EQ(Version.Out, "tarnwick-cli " TARNWICK_PROJECT_VERSION "\n");
    }
}

TEST_F(CliTest, AUsageErrorSaysWhatIsWrongAndShowsAShortUsage)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> Cases{
        {{}, "missing command"},
        {{"sre2bin", "in.sre"}, "missing INPUT or OUTPUT"},
        {{"bin2sre", "a", "b", "--kind", "j9"}, "unknown kind 'j9'"},
        {{"bin2sre", "a", "b", "-k"}, "-k needs a value"},
        {{"-x", "detect", "a"}, "unknown option '-x'"},
        {{"sre2bin", "a", "-", "-k", "j5", "--verify"},
         "--verify reads INPUT and OUTPUT again and cannot take a stream"},
        {{"bin2sre", "-", "b", "-k", "j5", "--verify"},
         "--verify reads INPUT and OUTPUT again and cannot take a stream"},
        // A word that starts with '-' is taken whole: a file name is no request for help.
        {{"bin2sre", "-dash.bin", "x.sre"}, "unknown option '-d'"},
        {{"sre2bin", "in.sre", "./in.sre", "-k", "j5", "--verify"},
         "--verify reads INPUT again and cannot take it as OUTPUT"},
    };
    WriteWholeFile(Path("in.sre"), S3Record);
    for (const auto& [Arguments, Problem] : Cases) {
        const TCliRun Result = Run(Arguments);
        EXPECT_EQ(Result.Status, 2) << Problem;
        EXPECT_EQ(Result.Out, "");
        // The problem, one line of usage, and where to find more.
        EXPECT_TRUE(Result.Errors.starts_with("tarnwick-cli: " + Problem + "\nUsage: tarnwick-cli "))
            << Result.Errors;
        EXPECT_TRUE(Result.Errors.ends_with("\nTry 'tarnwick-cli --help' for more information.\n"))
            << Result.Errors;
        EXPECT_EQ(std::count(Result.Errors.begin(), Result.Errors.end(), '\n'), 3) << Result.Errors;
    }
    EXPECT_EQ(ReadWholeFile(Path("in.sre")), S3Record);
}

TEST_F(CliTest, ConvertsSilentlyWithAGivenKind)
{
    WriteWholeFile(Path("in.sre"), S3Record);
    const TCliRun Swapped = Run({"sre2bin", "in.sre", "j5.bin", "-k", "j5"});
    EXPECT_EQ(Swapped.Status, 0);
    EXPECT_EQ(Swapped.Out + Swapped.Errors, "");
    EXPECT_EQ(ReadWholeFile(Path("j5.bin")), "\xDD\xCC\xBB\xAA");

    EXPECT_EQ(Run({"sre2bin", "--kind=z5", "in.sre", "z5.bin"}).Status, 0);
    EXPECT_EQ(ReadWholeFile(Path("z5.bin")), "\xAA\xBB\xCC\xDD");
    EXPECT_EQ(Run({"sre2bin", "-kz5", "in.sre", "z5.bin"}).Status, 0);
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

    const TCliRun Back = Run({"sre2bin", "j5.sre", "back.bin", "-v"});
    EXPECT_EQ(Back.Status, 0);
    EXPECT_EQ(Back.Out, "Converted j5.sre to back.bin: J5 Firmware, 3630488 bytes.\n");
    std::string Expected = Image;
    Expected.replace(0xBAC, 0x10000 - 0xBAC, 0x10000 - 0xBAC, '\xFF');  // not in the layout
    EXPECT_TRUE(ReadWholeFile(Path("back.bin")) == Expected);
}

TEST_F(CliTest, ALoadFailureNamesTheFileAndLineAndLeavesTheOutputAlone)
{
    const std::vector<std::pair<std::string, std::string>> Cases{
        {"S3090000000AGBBCCDDD8\n", "tarnwick-cli: in.sre:1: Incorrect byte value.\n"},
        {S3Record + "S1030000FC\n", "tarnwick-cli: in.sre:2: Invalid S-Record format.\n"},
        {"comment\n" + S3Record + "S30900000000AABBCCDDE9\n", "tarnwick-cli: in.sre:3: Check sum error.\n"},
        {S3Record + "S30900000000AABBCC\n",
         "tarnwick-cli: in.sre:2: Check sum error. (the line is shorter than its count says)\n"},
        {S3Record + "S30500400001B9\n",
         "tarnwick-cli: in.sre:2: Out of memory. (the record at 0x00400001 does not fit in the image of "
         "4194304 bytes)\n"},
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

// The window's text after the program's name and the file that the failing
// operation worked on, as the user named it.
TEST_F(CliTest, RefusalsNameTheProgramAndTheFile)
{
    WriteWholeFile(Path("odd.bin"), "odd size");
    WriteWholeFile(Path("in.sre"), S3Record);
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Message;
    };
    const std::vector<TCase> Cases{
        {{"sre2bin", "missing.sre", "out.bin"}, "tarnwick-cli: missing.sre: File not found." + NoSuchFile},
        {{"sre2bin", "missing.sre", "out.bin", "-k", "j5"}, "tarnwick-cli: missing.sre: File not found." + NoSuchFile},
        {{"sre2bin", "in.sre", "no/out.bin", "-k", "j5"}, "tarnwick-cli: no/: File not found." + NoSuchFile},
        {{"sre2bin", ".", "out.bin", "-k", "j5"}, "tarnwick-cli: .: File not found. (Is a directory)\n"},
        {{"bin2sre", "odd.bin", "no/out.sre", "-k", "j5"}, "tarnwick-cli: no/: File not found." + NoSuchFile},
        {{"bin2sre", "missing.bin", "out.sre", "-k", "j5"}, "tarnwick-cli: missing.bin: File not found." + NoSuchFile},
        {{"bin2sre", "odd.bin", "out.sre", "--kind", "full"}, "tarnwick-cli: odd.bin: Version not supported.\n"},
        {{"bin2sre", "odd.bin", "out.sre", "--kind", "j5"},
         "tarnwick-cli: odd.bin: Incorrect file format. (an image of 8 bytes ends before the J5 Firmware layout "
         "does, at 3630488 bytes)\n"},
        {{"bin2sre", "odd.bin", "./odd.bin", "--kind", "unknown", "--ignore-format"},
         "tarnwick-cli: odd.bin: Input and output must be different files.\n"},
        {{"bin2sre", "odd.bin", "", "--kind", "unknown"}, "tarnwick-cli: Please enter output file name.\n"},
#ifdef _WIN32
        // No Windows file name holds a "|": refused before the conversion runs.
        {{"sre2bin", "in.sre", "a|b.bin", "-k", "j5"}, "tarnwick-cli: a|b.bin: File not found. (Invalid argument)\n"},
#else
        {{"sre2bin", std::string(300, 'n'), "out.bin", "-k", "j5"},
         "tarnwick-cli: " + std::string(300, 'n') + ": File not found. (File name too long)\n"},
        {{"sre2bin", "in.sre", "/dev/full", "-k", "j5"},
         "tarnwick-cli: /dev/full: File write error. (No space left on device)\n"},
#endif
    };
    for (const TCase& Case : Cases) {
        const TCliRun Result = Run(Case.Arguments);
        EXPECT_EQ(Result.Status, 1) << Case.Message;
        EXPECT_EQ(Result.Errors, Case.Message);
        EXPECT_EQ(Result.Out, "");
    }
    EXPECT_EQ(ReadWholeFile(Path("odd.bin")), "odd size");
}

// A missing input named as the output, or reached through the output as a
// dangling link, is not the file that the header creates: that one takes the
// output's name only once the conversion is finished.
TEST_F(CliTest, BinToSreNeverReadsTheOutputItWritesAsItsInput)
{
    std::vector<std::string> Outputs{"new.x"};
#ifndef _WIN32  // Wine makes no symbolic links
    std::filesystem::create_symlink("new.x", Path("link.sre"));
    Outputs.emplace_back("link.sre");
#endif
    for (const std::string& Output : Outputs) {
        const TCliRun Result = Run({"bin2sre", "new.x", Output, "--kind", "unknown", "--ignore-format"});
        EXPECT_EQ(Result.Status, 1) << Output;
        EXPECT_EQ(Result.Errors, "tarnwick-cli: new.x: File not found." + NoSuchFile);
        EXPECT_FALSE(std::filesystem::exists(Path("new.x"))) << Output;
    }
}

// Recognition fails on a size of no kind; the way round it is named.
TEST_F(CliTest, AnUnrecognisedSizeSaysWhichKindOptionConvertsIt)
{
    WriteWholeFile(Path("odd.bin"), "odd size");
    const TCliRun Whole = Run({"bin2sre", "odd.bin", "out.sre", "--ignore-format"});
    EXPECT_EQ(Whole.Status, 1);
    EXPECT_EQ(Whole.Errors, "tarnwick-cli: odd.bin: Incorrect file format. (no firmware kind has this size; with "
                            "--ignore-format, '--kind unknown' writes the whole image as one run of records)\n");
    const TCliRun Taken = Run({"bin2sre", "odd.bin", "out.sre", "--ignore-format", "--kind", "unknown"});
    EXPECT_EQ(Taken.Status, 0) << Taken.Errors;

    const TCliRun Load = Run({"sre2bin", "odd.bin", "out.bin"});
    EXPECT_EQ(Load.Status, 1);
    EXPECT_EQ(Load.Errors, "tarnwick-cli: odd.bin: Incorrect file format. (no firmware kind has this size; "
                           "'--kind KIND' converts it as that kind)\n");
    EXPECT_NE(std::string(UsageText).find("no known size is written with --kind unknown"), std::string::npos);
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
    EXPECT_EQ(Run({"sre2bin", "ä.sre", "Ω out.bin", "--kind", "j5"}).Errors,
              "tarnwick-cli: ä.sre:1: Incorrect byte value.\n");
}

TEST_F(CliTest, TheSameFileUnderAnotherNameIsRefusedAndAnyOtherOutputReplaced)
{
    const std::string Image = J5Image();
    WriteWholeFile(Path("j5.bin"), Image);
    std::filesystem::create_hard_link(Path("j5.bin"), Path("j5 link.bin"));
    const TCliRun Linked = Run({"bin2sre", "j5.bin", "j5 link.bin"});
    EXPECT_EQ(Linked.Status, 1);
    EXPECT_EQ(Linked.Errors, "tarnwick-cli: j5.bin: Input and output must be different files.\n");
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
    EXPECT_EQ(Odd.Errors, "tarnwick-cli: odd.bin: Incorrect file format. (no firmware kind has a file of this size)\n");

    const TCliRun Missing = Run({"detect", "missing.bin"});
    EXPECT_EQ(Missing.Status, 1);
    EXPECT_EQ(Missing.Out, "");
    EXPECT_EQ(Missing.Errors, "tarnwick-cli: missing.bin: File not found." + NoSuchFile);
}

// Output that cannot be delivered is a failure, as it is for cat.
TEST_F(CliTest, OutputThatCannotBeWrittenFailsTheCommand)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    WriteWholeFile(Path("j5.bin"), J5Image());
    // A conversion's own write says why it failed.
    const std::vector<std::pair<std::vector<std::string>, std::string>> Cases{
        {{"--help"}, ""}, {{"-V"}, ""}, {{"detect", "j5.bin"}, ""},
        {{"bin2sre", "j5.bin", "-"}, " (No space left on device)"}};
    for (const auto& [Arguments, Reason] : Cases) {
        const TCliRun Result = Run(Arguments, {.AppendOutputTo = "/dev/full"});
        EXPECT_EQ(Result.Status, 1) << Arguments.front();
        EXPECT_EQ(Result.Errors, "tarnwick-cli: standard output: File write error." + Reason + "\n")
            << Arguments.front();
    }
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
    EXPECT_EQ(Run({"sre2bin", "in.sre", "out.bin", "--kind", "j5"}, {.ErrorsPath = Terminal.SlaveName()}).Status, 0);
    const std::string Shown = Terminal.ReadAvailable();
    EXPECT_NE(Shown.find("\r[....."), std::string::npos) << Shown;
    EXPECT_NE(Shown.find("] 100%"), std::string::npos) << Shown;

    EXPECT_EQ(Run({"sre2bin", "in.sre", "out.bin", "-k", "j5", "-q"}, {.ErrorsPath = Terminal.SlaveName()})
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
