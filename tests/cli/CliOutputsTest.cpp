// What tarnwick-cli does to the user's files: an existing output is replaced
// only by a finished conversion, never emptied by a refusal, a full disk or
// an interruption; nothing is cut or dropped in silence; read-only firmware
// converts; a kind that contradicts the input's size is warned of.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <cstring>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include "CliCommands.h"
#include "CliTestSupport.h"
#include "FileAccess.h"

namespace fs = std::filesystem;

namespace {

const std::string Kept = "the user's earlier output";

class CliOutputsTest : public TCliFolderTest {
protected:
    // The output of each case, alone in a folder of its own.
    void SetUp() override { fs::create_directory(Path("out")); }

    void PlaceOutput(const std::string& Name) { WriteWholeFile(Path("out") / Name, Kept); }

    // The output is exactly as it was, and nothing else was left beside it.
    void ExpectOnlyOutputKept(const std::string& Name)
    {
        EXPECT_EQ(ReadWholeFile(Path("out") / Name), Kept);
        std::vector<std::string> Entries;
        for (const fs::directory_entry& Entry : fs::directory_iterator(Path("out")))
            Entries.push_back(Utf8FromPath(Entry.path().filename()));
        EXPECT_EQ(Entries, std::vector<std::string>{Name});
    }

    // tarnwick-cli run inside this process, where the file system's test seam reaches it.
    static int RunHere(const std::vector<std::string>& Arguments, std::string& Errors)
    {
        const std::vector<std::string_view> Views(Arguments.begin(), Arguments.end());
        std::ostringstream Out;
        std::ostringstream Messages;
        const int Status = RunCli(Views, Out, Messages, false);
        Errors = Messages.str();
        return Status;
    }

    std::string Name(const std::string& Relative) const { return Utf8FromPath(Path(Relative)); }

#ifndef _WIN32
    std::function<bool()> Writing() const;
#endif
};

#ifndef _WIN32
// No core files from the signals that would dump one, while it lives.
class TNoCoreDumps {
public:
    TNoCoreDumps()
    {
        ::getrlimit(RLIMIT_CORE, &FPrevious);
        const struct rlimit None {0, FPrevious.rlim_max};
        ::setrlimit(RLIMIT_CORE, &None);
    }
    ~TNoCoreDumps() { ::setrlimit(RLIMIT_CORE, &FPrevious); }
    TNoCoreDumps(const TNoCoreDumps&) = delete;
    TNoCoreDumps& operator=(const TNoCoreDumps&) = delete;

private:
    struct rlimit FPrevious {};
};
#endif

TEST_F(CliOutputsTest, ARefusedConversionLeavesTheExistingOutputAsItWas)
{
    WriteWholeFile(Path("odd.bin"), "odd size");
    WriteWholeFile(Path("six.bin"), "\x01\x02\x03\x04\x05\x06");
    WriteWholeFile(Path("six.sre"), "S30B00000000010203040506DF\n");
    WriteWholeFile(Path("notes.txt"), "no records here\n");
    for (const auto& [Name, Size] : {std::pair{"full.bin", ImageBufferSize}, {"big.bin", 5 << 20}}) {
        WriteWholeFile(Path(Name), "");
        fs::resize_file(Path(Name), static_cast<std::uintmax_t>(Size));
    }
    fs::create_directory(Path("folder"));
    const std::string Unwhole = ": Incorrect file format. (an image of 6 bytes, not a whole number of the "
                                "32-bit words that S3 records swap)\n";
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Message;
    };
    const std::vector<TCase> Cases{
        {{"bin2sre", "-k", "j5", "missing.bin", "out/keep"},
         "tarnwick-cli: missing.bin: File not found. (No such file or directory)\n"},
        {{"bin2sre", "-k", "j5", "odd.bin", "out/keep"},
         "tarnwick-cli: odd.bin: Incorrect file format. (an image of 8 bytes ends before the J5 Firmware layout does, "
         "at 3630488 bytes)\n"},
        {{"bin2sre", "full.bin", "out/keep"}, "tarnwick-cli: full.bin: Version not supported.\n"},
        {{"bin2sre", "-k", "j5", "folder", "out/keep"}, "tarnwick-cli: folder: File not found. (Is a directory)\n"},
        // Never cut to the image buffer's 4 MiB.
        {{"bin2sre", "-k", "unknown", "--ignore-format", "big.bin", "out/keep"},
         "tarnwick-cli: big.bin: File too large.\n"},
        // Word-swapped S3 records cannot give back the last bytes of a word cut short.
        {{"bin2sre", "-k", "unknown", "--ignore-format", "six.bin", "out/keep"}, "tarnwick-cli: six.bin" + Unwhole},
        {{"sre2bin", "-k", "unknown", "six.sre", "out/keep"}, "tarnwick-cli: six.sre" + Unwhole},
        {{"sre2bin", "-k", "j5", "notes.txt", "out/keep"},
         "tarnwick-cli: notes.txt: Nothing to convert. (no data records)\n"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Arguments[Case.Arguments.size() - 2]);
        PlaceOutput("keep");
        const TCliRun Result = Run(Case.Arguments);
        EXPECT_EQ(Result.Status, 1);
        EXPECT_EQ(Result.Errors, Case.Message);
        ExpectOnlyOutputKept("keep");
    }
}

// A full disk, played by the file system's test seam: every write fails
// from Position on.
TEST_F(CliOutputsTest, AFullDiskLeavesTheExistingOutputAsItWas)
{
    WriteWholeFile(Path("in.bin"), J5Image());
    WriteWholeFile(Path("in.sre"), "S30900000000AABBCCDDE8\n");
    struct TCase {
        std::vector<std::string> Arguments;
        std::int64_t Position;
    };
    const std::vector<TCase> Cases{
        {{"sre2bin", Name("in.sre"), Name("out/keep"), "-k", "j5"}, 0},
        {{"bin2sre", Name("in.bin"), Name("out/keep"), "-k", "j5"}, 0},
        {{"bin2sre", Name("in.bin"), Name("out/keep"), "-k", "j5"}, 100000},  // after some records
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Arguments[0] + " from " + std::to_string(Case.Position));
        PlaceOutput("keep");
        const TFileFaultScope FullDisk([&](TFileOp Op, const std::string&, std::int64_t Position) {
            return Op == TFileOp::Write && Position >= Case.Position ? ENOSPC : 0;
        });
        std::string Errors;
        EXPECT_EQ(RunHere(Case.Arguments, Errors), 1);
        EXPECT_EQ(Errors, "tarnwick-cli: " + Name("out/keep") + ": File write error. (No space left on device)\n");
        ExpectOnlyOutputKept("keep");
    }
}

// Firmware that may only be read (a CD, another user's file, the read-only
// attribute), played by the test seam: it is recognised and converted.
TEST_F(CliOutputsTest, ReadOnlyFirmwareIsRecognisedAndConverted)
{
    const std::string Image = J5Image();
    WriteWholeFile(Path("j5.bin"), Image);
    ASSERT_EQ(Run({"bin2sre", "j5.bin", "j5.sre"}).Status, 0);
    const TFileFaultScope ReadOnly([](TFileOp Op, const std::string& FileName, std::int64_t) {
        const bool Firmware = FileName.ends_with("j5.bin") || FileName.ends_with("j5.sre");
        return Op == TFileOp::Open && Firmware && OpeningMode() != TFileMode::ReadOnly ? EACCES : 0;
    });
    std::string Errors;
    EXPECT_EQ(RunHere({"bin2sre", Name("j5.bin"), Name("out/j5.sre")}, Errors), 0);
    EXPECT_EQ(Errors, "");
    EXPECT_EQ(ReadWholeFile(Path("out/j5.sre")), ReadWholeFile(Path("j5.sre")));
    EXPECT_EQ(RunHere({"sre2bin", Name("j5.sre"), Name("out/j5.bin")}, Errors), 0);
    EXPECT_EQ(Errors, "");
    EXPECT_EQ(fs::file_size(Path("out/j5.bin")), Image.size());
}

// The system's reason follows the window's words; an output that may not be
// written is refused before anything is.
TEST_F(CliOutputsTest, AFileThatCannotBeOpenedSaysWhy)
{
    WriteWholeFile(Path("fw.bin"), J5Image());
    for (const std::string& Refused : {Name("fw.bin"), Name("out/keep")}) {
        SCOPED_TRACE(Refused);
        PlaceOutput("keep");
        const TFileFaultScope Denied([&](TFileOp Op, const std::string& FileName, std::int64_t) {
            return Op == TFileOp::Open && FileName == Refused ? EACCES : 0;
        });
        std::string Errors;
        EXPECT_EQ(RunHere({"bin2sre", Name("fw.bin"), Name("out/keep")}, Errors), 1);
        EXPECT_EQ(Errors, "tarnwick-cli: " + Refused + ": File not found. (Permission denied)\n");
        ExpectOnlyOutputKept("keep");
    }
}

TEST_F(CliOutputsTest, AKindThatContradictsTheSizeIsWarnedOfAndTaken)
{
    WriteWholeFile(Path("j5.bin"), J5Image());
    const TCliRun Result = Run({"bin2sre", "-k", "z5", "j5.bin", "out/z5.sre"});
    EXPECT_EQ(Result.Status, 0);
    EXPECT_EQ(Result.Errors, "tarnwick-cli: j5.bin: warning: a file of this size is J5 Firmware (--kind j5); "
                             "converting it as Z5 Firmware, as asked\n");
    EXPECT_TRUE(ReadWholeFile(Path("out/z5.sre")).ends_with("S804000000FB\r\n"));
}

#ifndef _WIN32
// A stream has no length to tell: it is read one byte beyond the buffer's room.
TEST_F(CliOutputsTest, AStreamLongerThanTheImageBufferIsRefused)
{
    PlaceOutput("keep.sre");
    const TCliRun Result = Run({"bin2sre", "-", "out/keep.sre", "-k", "full", "--ignore-format"},
                               {.Input = std::string(static_cast<std::size_t>(ImageBufferSize) + 1, 'x')});
    EXPECT_EQ(Result.Status, 1);
    EXPECT_EQ(Result.Errors, "tarnwick-cli: standard input: File too large.\n");
    ExpectOnlyOutputKept("keep.sre");
}

// Once the conversion has begun to write: into a fresh file, or (wrongly)
// into the output.
std::function<bool()> CliOutputsTest::Writing() const
{
    return [this] {
        return std::distance(fs::directory_iterator(Path("out")), fs::directory_iterator()) > 1 ||
               ReadWholeFile(Path("out/keep.sre")) != Kept;
    };
}

// Interrupted while it waits for the rest of its input, by any signal that
// ends a process and can be caught: it ends by that signal, as it would
// have without a fresh file to remove.
TEST_F(CliOutputsTest, AnInterruptedConversionLeavesTheExistingOutputAsItWas)
{
    const TNoCoreDumps NoCores;
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE}) {
        SCOPED_TRACE(strsignal(Signal));
        PlaceOutput("keep.sre");
        const TCliRun Result = Run({"bin2sre", "-", "out/keep.sre", "-k", "j5"},
                                   {.Input = "part of an image", .Interrupt = Signal, .InterruptWhen = Writing()});
        EXPECT_EQ(Result.Signal, Signal);
        ExpectOnlyOutputKept("keep.sre");
    }
}

// Started under nohup, a hang-up ignored stays ignored: the fresh file
// stays, and the conversion goes on and replaces the output.
TEST_F(CliOutputsTest, AnIgnoredHangUpLeavesTheConversionToFinish)
{
    const std::string Image = "\x01\x02\x03\x04\x05\x06\x07\x08";
    const std::vector<std::string> Arguments{"bin2sre", "-", "out/keep.sre", "-k", "unknown", "--ignore-format"};
    PlaceOutput("keep.sre");
    std::ptrdiff_t FilesAfterHangUp = 0;
    const TCliRun Result = Run(Arguments, {.Input = Image,
                                           .IgnoredSignals = {SIGHUP},
                                           .Interrupt = SIGHUP,
                                           .InterruptWhen = Writing(),
                                           .AfterInterrupt = [&] {
                                               FilesAfterHangUp = std::distance(fs::directory_iterator(Path("out")),
                                                                                fs::directory_iterator());
                                           }});
    EXPECT_EQ(FilesAfterHangUp, 2) << "the output and the fresh file";
    EXPECT_EQ(Result.Signal, 0);
    EXPECT_EQ(Result.Status, 0) << Result.Errors;
    const std::string Converted = ReadWholeFile(Path("out/keep.sre"));
    ASSERT_EQ(Run({"bin2sre", "-", "expected.sre", "-k", "unknown", "--ignore-format"}, {.Input = Image}).Status, 0);
    EXPECT_EQ(Converted, ReadWholeFile(Path("expected.sre")));
}

// What SIGKILL leaves, which nothing can remove, says whose it is; a name
// at the longest a folder takes still leaves room for it.
TEST_F(CliOutputsTest, TheFreshFileIsNamedAfterItsOutput)
{
    PlaceOutput("keep.sre");
    const TCliRun Killed = Run({"bin2sre", "-", "out/keep.sre", "-k", "j5"},
                               {.Input = "part of an image", .Interrupt = SIGKILL, .InterruptWhen = Writing()});
    EXPECT_EQ(Killed.Signal, SIGKILL);
    std::vector<std::string> Left;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Path("out")))
        if (Entry.path().filename() != "keep.sre")
            Left.push_back(Entry.path().filename().string());
    ASSERT_EQ(Left.size(), 1U);
    EXPECT_TRUE(std::regex_match(Left[0], std::regex(R"(\.keep\.sre\.tarnwick-[a-z0-9]{6})"))) << Left[0];
    fs::remove(Path("out") / Left[0]);

    WriteWholeFile(Path("in.sre"), "S30900000000AABBCCDDE8\n");
    const std::string Longest(255, 'n');
    EXPECT_EQ(Run({"sre2bin", "in.sre", "out/" + Longest, "-k", "j5"}).Status, 0);
    EXPECT_EQ(ReadWholeFile(Path("out/" + Longest)), "\xDD\xCC\xBB\xAA");
    fs::remove(Path("out/" + Longest));

    // A name no file can have is refused before the conversion runs.
    PlaceOutput("keep.sre");
    const TCliRun TooLong = Run({"sre2bin", "in.sre", "out/" + Longest + "n", "-k", "j5"});
    EXPECT_EQ(TooLong.Status, 1);
    EXPECT_EQ(TooLong.Errors, "tarnwick-cli: out/" + Longest + "n: File not found. (File name too long)\n");
    ExpectOnlyOutputKept("keep.sre");
}

// What the output was stays so: its permissions, a link, a device.
TEST_F(CliOutputsTest, AReplacedOutputKeepsItsPermissionsAndALinkStaysALink)
{
    WriteWholeFile(Path("in.sre"), "S30900000000AABBCCDDE8\n");
    const std::string Converted = "\xDD\xCC\xBB\xAA";
    const auto ModeOf = [](const fs::path& Name) {
        struct stat Status {};
        ::stat(Name.c_str(), &Status);
        return Status.st_mode & 07777;
    };
    const auto Convert = [this](const std::string& Output) {
        return Run({"sre2bin", "in.sre", Output, "-k", "j5"}).Status;
    };

    PlaceOutput("shared.bin");
    fs::permissions(Path("out/shared.bin"), fs::perms(0640));
    EXPECT_EQ(Convert("out/shared.bin"), 0);
    EXPECT_EQ(ReadWholeFile(Path("out/shared.bin")), Converted);
    EXPECT_EQ(ModeOf(Path("out/shared.bin")), 0640U);

    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    EXPECT_EQ(Convert("out/new.bin"), 0);
    EXPECT_EQ(ModeOf(Path("out/new.bin")), 0666U & ~Mask) << "made as any new file is";

    PlaceOutput("target.bin");
    fs::create_symlink("target.bin", Path("out/link.bin"));
    fs::create_symlink("missing.bin", Path("out/dangling.bin"));
    for (const char* Link : {"out/link.bin", "out/dangling.bin"}) {
        EXPECT_EQ(Convert(Link), 0) << Link;
        EXPECT_TRUE(fs::is_symlink(Path(Link))) << Link;
        EXPECT_EQ(ReadWholeFile(Path(Link)), Converted) << Link;
    }

    EXPECT_EQ(Convert("/dev/null"), 0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}
#endif

}  // namespace
