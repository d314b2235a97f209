#include "ConversionDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <system_error>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FileAccess.h"
#include "FirmwareTestSupport.h"
#include "ImageBuffer.h"

namespace {

// The checksums follow the same rule: 06+00+00+48+44+52 is 0xE4, inverted 0x1B, and the S2 style
// header adds up to its count 04, inverted 0xFB.
const std::string S3Header = "S00600004844521B\r\n";
const std::string S2Header = "S004000000FB\r\n";

// std::unique drops only neighbouring equal values, so a position that comes back later stays: 0,
// 0, 25, 25, 0 becomes 0, 25, 0. The progress tests need this to see the bar return to 0.
std::vector<std::int32_t> WithoutRepeats(std::vector<std::int32_t> Positions)
{
    Positions.erase(std::unique(Positions.begin(), Positions.end()), Positions.end());
    return Positions;
}

// Puts an allocation hook in place for one scope and then gives back the one that was there
// before, also when an exception leaves the scope early. Nested scopes must end in reverse order.
class TAllocationFaultScope {
public:
    explicit TAllocationFaultScope(TAllocationFaultHook Hook)
        : FPrevious(SetAllocationFaultHook(std::move(Hook)))
    {
    }
    ~TAllocationFaultScope() { SetAllocationFaultHook(std::move(FPrevious)); }
    // A copy would hand back a saved hook a second time.
    TAllocationFaultScope(const TAllocationFaultScope&) = delete;
    TAllocationFaultScope& operator=(const TAllocationFaultScope&) = delete;

private:
    TAllocationFaultHook FPrevious;
};

class ConversionDriverTest : public ::testing::Test {
protected:
    std::string Path(const std::string& Name) const { return FDirectory / Name; }

    static TConversionRequest Request(std::string Input, std::string Output, std::int32_t Direction,
                                      TFirmwareKind Kind = fkUnknown, bool IgnoreFormat = false)
    {
        return {std::move(Input), std::move(Output), Direction, Kind, IgnoreFormat};
    }

    // A binary image of Contents converted to S-record text; the text.
    std::string BinToSre(const std::string& Contents, TFirmwareKind Kind, bool IgnoreFormat)
    {
        WriteWholeFile(Path("image.bin"), Contents);
        FDriver.RunConversion(Request(Path("image.bin"), Path("image.sre"), DirectionBinToSre, Kind,
                                      IgnoreFormat));
        return ReadWholeFile(Path("image.sre"));
    }

    // S-record text converted to a binary image; the image.
    std::string SreToBin(const std::string& Text, TFirmwareKind Kind)
    {
        WriteWholeFile(Path("load.sre"), Text);
        FDriver.RunConversion(Request(Path("load.sre"), Path("load.bin"), DirectionSreToBin, Kind));
        return ReadWholeFile(Path("load.bin"));
    }

    // Runs a request that must fail with exactly Message and leave the driver idle.
    void ExpectRefused(const TConversionRequest& Refused, const std::string& Message)
    {
        // The list must hold this message alone, so the caller has to start with an empty host
        // record.
        EXPECT_THROW(FDriver.RunConversion(Refused), EAbort);
        EXPECT_EQ(FHost.Messages, std::vector<std::string>{Message});
        ExpectIdle();
    }

    void ExpectIdle() const
    {
        // A request refused up front never touches the controls, so an empty list is accepted;
        // calling back() on it would be undefined.
        if (!FHost.ControlsCalls.empty()) {
            EXPECT_TRUE(FHost.ControlsCalls.back()) << "controls left disabled";
        }
        EXPECT_EQ(FDriver.FBuffer, nullptr);
        EXPECT_FALSE(FDriver.IsRunning());
    }

    TTempDirectory FDirectory;
    // Declared ahead of the driver, whose initialiser takes the services from it and which is
    // destroyed first. Tests reset it by assignment, in place, while the driver goes on using
    // those services.
    TRecordingHost FHost;
    TConversionDriver FDriver{FHost.Services()};
};

// Between conversions FBuffer is null while FBufferSize still holds a number: the whole buffer at
// the start, the loaded extent after a load.
TEST_F(ConversionDriverTest, StartsIdleWithTheWholeBufferAsItsSizeAndItsEventsBound)
{
    EXPECT_EQ(FDriver.FBufferSize, ImageBufferSize);
    EXPECT_EQ(FDriver.FBuffer, nullptr);
    EXPECT_TRUE(FDriver.FRecord.OnProgress && FDriver.FRecord.OnCheckSumError &&
                FDriver.FRecord.OnOutOfMemory);
}

// The input name is checked first, as two empty names bring up the message about the input. The
// controls, the bar and the files must stay untouched.
TEST_F(ConversionDriverTest, MissingNamesAreRefusedBeforeAnythingElse)
{
    struct TCase {
        const char* Input;
        const char* Output;
        const char* Message;
    };
    const std::vector<TCase> Cases{{"", "", "Please enter input file name."},
                                   {"", "out", "Please enter input file name."},
                                   {"in", "", "Please enter output file name."}};
    int Opens = 0;
    // The hook's result is the error to simulate; 0 lets the operation go on, so this one only
    // counts.
    const TFileFaultScope CountOpens([&](TFileOp Op, const std::string&, std::int64_t) {
        Opens += Op == TFileOp::Open ? 1 : 0;
        return 0;
    });
    for (const std::int32_t Direction : {DirectionSreToBin, DirectionBinToSre}) {
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(std::string(Case.Message) + " direction " + std::to_string(Direction));
            FHost = {};
            ExpectRefused(Request(Case.Input, Case.Output, Direction), Case.Message);
            EXPECT_TRUE(FHost.ControlsCalls.empty());
            EXPECT_TRUE(FHost.Positions.empty());
        }
    }
    EXPECT_EQ(Opens, 0);
}

// Comparing names would not be enough: "sub/../in.bin" is another spelling of the same path, and
// "link.bin", a hard link, is a different name for the same file. Writing to such an output would
// replace the input's own contents.
TEST_F(ConversionDriverTest, OneFileAsInputAndOutputIsRefusedHoweverItIsSpelled)
{
    const std::string Image = "0123456789ABCDEF";
    const std::string Text = WithChecksum("S30900000000AABBCCDD") + "\n";
    WriteWholeFile(Path("in.bin"), Image);
    WriteWholeFile(Path("in.sre"), Text);
    // The folder has to exist, as POSIX systems look up "sub" before going back by "..".
    std::filesystem::create_directory(Path("sub"));
    std::filesystem::create_hard_link(Path("in.bin"), Path("link.bin"));
    std::filesystem::create_hard_link(Path("in.sre"), Path("link.sre"));
    struct TCase {
        std::int32_t Direction;
        std::string Input;
        std::string Output;
    };
    const std::vector<TCase> Cases{
        {DirectionBinToSre, "in.bin", "in.bin"},
        {DirectionBinToSre, "in.bin", "sub/../in.bin"},
        {DirectionBinToSre, "in.bin", "link.bin"},
        {DirectionSreToBin, "in.sre", "in.sre"},
        {DirectionSreToBin, "in.sre", "sub/../in.sre"},
        {DirectionSreToBin, "in.sre", "link.sre"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Output);
        FHost = {};
        // IgnoreFormat is on so that the 16-byte image cannot be refused for its format instead.
        ExpectRefused(Request(Path(Case.Input), Path(Case.Output), Case.Direction, fkUnknown, true),
                      "Input and output must be different files.");
        EXPECT_TRUE(FHost.ControlsCalls.empty());
        EXPECT_TRUE(FHost.Positions.empty());
        EXPECT_EQ(ReadWholeFile(Path("in.bin")), Image);
        EXPECT_EQ(ReadWholeFile(Path("in.sre")), Text);
    }
}

// The output's name is taken only by a finished conversion: an input that
// does not exist is not created by the output, whatever name leads to it.
TEST_F(ConversionDriverTest, AMissingInputNamedAsTheOutputIsNotCreated)
{
    struct TCase {
        const char* Name;
        std::string Input;
        std::string Output;
        std::function<bool()> Prepare;  // false: the case cannot be set up here
    };
    const std::vector<TCase> Cases{
        {"missing input named as the output", Path("new.x"), Path("new.x"), [] { return true; }},
        {"missing input spelled otherwise", Path("new.x"), Path("sub/../new.x"),
         [this] {
             std::filesystem::create_directories(Path("sub"));
             return true;
         }},
        {"dangling link as output to the input's name", Path("new.x"), Path("link.sre"),
         [this] {
             // With an error code, create_symlink reports failure instead of throwing, which lets
             // the loop pass over the case.
             std::error_code Error;
             std::filesystem::create_symlink(Path("new.x"), Path("link.sre"), Error);
             return !Error;
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Each case begins with neither name present; a leftover link would make create_symlink
        // fail and the case be skipped. A name that does not exist is no error for remove_all.
        std::filesystem::remove_all(Path("new.x"));
        std::filesystem::remove_all(Path("link.sre"));
        if (!Case.Prepare()) {
            // Wine, for one, makes no symbolic links.
            std::cerr << "skipped \"" << Case.Name << "\": cannot be set up here\n";
            continue;
        }
        FHost = {};
        ExpectRefused(Request(Case.Input, Case.Output, DirectionBinToSre, fkUnknown, true), "File not found.");
        EXPECT_FALSE(std::filesystem::exists(Path("new.x")));
    }
}

// One failing request and the message it must show. Input is optional because an absent file and
// an empty one are different cases.
struct TFailureCase {
    const char* Name;
    std::optional<std::string> Input;  // no input file when empty
    const char* Output;
    std::int32_t Direction;
    TFirmwareKind Kind;
    bool IgnoreFormat;
    const char* Message;
};

TEST_F(ConversionDriverTest, EachFailureShowsOneMessageAndGivesTheControlsBack)
{
    const std::string GoodSre = S3Header + WithChecksum("S30900001000AABBCCDD") + "\n";
    const std::string SmallImage(64, '\x5A');
    const std::vector<TFailureCase> Cases{
        {"S-records missing", std::nullopt, "out.bin", DirectionSreToBin, fkJ5, false,
         "File not found."},
        {"binary missing", std::nullopt, "out.sre", DirectionBinToSre, fkUnknown, true,
         "File not found."},
        {"binary output folder missing", GoodSre, "none/out.bin", DirectionSreToBin, fkJ5, false,
         "File not found."},
        {"S-record output folder missing", SmallImage, "none/out.sre", DirectionBinToSre, fkUnknown,
         true, "File not found."},
        {"bad digit", "S309GG001000AABBCCDDD8\n", "out.bin", DirectionSreToBin, fkJ5, false,
         "Incorrect byte value."},
        {"S1 record", GoodSre + "S1030000FC\n", "out.bin", DirectionSreToBin, fkJ5, false,
         "Invalid S-Record format."},
        {"checksum", "S30900001000AABBCCDDD9\n", "out.bin", DirectionSreToBin, fkJ5, false,
         "Check sum error."},
        {"record beyond the buffer", WithChecksum("S30500400001") + "\n", "out.bin",
         DirectionSreToBin, fkJ5, false, "Out of memory."},
        {"unknown kind laid out", SmallImage, "out.sre", DirectionBinToSre, fkUnknown, false,
         "Version not supported."},
        {"full flash laid out", SmallImage, "out.sre", DirectionBinToSre, fkFullFlash, false,
         "Version not supported."},
        {"J5 image too short", SmallImage, "out.sre", DirectionBinToSre, fkJ5, false,
         "Incorrect file format."},
        {"J5 image a word short", RandomImage(BINSizes[fkJ5] - 4), "out.sre", DirectionBinToSre,
         fkJ5, false, "Incorrect file format."},
        {"Z5 image a byte short of its first run", RandomImage(0x360000 + 0x8918 - 1), "out.sre",
         DirectionBinToSre, fkZ5, false, "Incorrect file format."},
        {"no data records", S3Header, "out.bin", DirectionSreToBin, fkJ5, false, "Nothing to convert."},
        // The binary would end before data the records stored: at the end of
        // the last record of S3 records, at the sum of the S2 records' lengths.
        {"records out of order", S3Header + WithChecksum("S30900000004AABBCCDD") + "\n" +
                                     WithChecksum("S30900000000AABBCCDD") + "\n",
         "out.bin", DirectionSreToBin, fkJ5, false, "Incorrect file format."},
        {"a record above the image's end before the last", GoodSre + WithChecksum("S30900000000AABBCCDD") + "\n",
         "out.bin", DirectionSreToBin, fkJ5, false, "Incorrect file format."},
        {"S2 records above the sum of their lengths", WithChecksum("S20841001001020304") + "\n", "out.bin",
         DirectionSreToBin, fkZ5, false, "Incorrect file format."},
        // Word-swapped S3 records cannot give back the last bytes of a word cut short.
        {"S3 records of 6 bytes", WithChecksum("S30B00000000010203040506") + "\n", "out.bin", DirectionSreToBin,
         fkUnknown, false, "Incorrect file format."},
        {"binary of 6 bytes as S3 records", std::string("\1\2\3\4\5\6"), "out.sre", DirectionBinToSre,
         fkUnknown, true, "Incorrect file format."},
    };
    for (const TFailureCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        FHost = {};
        std::filesystem::remove(Path("in"));
        if (Case.Input)
            WriteWholeFile(Path("in"), *Case.Input);
        ExpectRefused(Request(Path("in"), Path(Case.Output), Case.Direction, Case.Kind,
                              Case.IgnoreFormat),
                      Case.Message);
        EXPECT_EQ(FHost.ControlsCalls, (std::vector<bool>{false, true}));
    }
}

// The first two kinds have no layout, and 16 bytes are far too short for the other two. The output
// must not be emptied before that is known.
TEST_F(ConversionDriverTest, ARefusedLayoutLeavesTheOutputAsItWas)
{
    for (const TFirmwareKind Kind : {fkFullFlash, fkUnknown, fkJ7, fkZ5}) {
        SCOPED_TRACE(FirmwareNames[Kind]);
        WriteWholeFile(Path("in.bin"), std::string(16, '\0'));
        WriteWholeFile(Path("out.sre"), "keep");
        EXPECT_THROW(FDriver.RunConversion(Request(Path("in.bin"), Path("out.sre"), DirectionBinToSre, Kind)),
                     EAbort);
        EXPECT_EQ(ReadWholeFile(Path("out.sre")), "keep");
    }
}

// The shortest image accepted: 0x360000 + 0x8918 is 0x368918 bytes, one more than the Z5 image
// among the failure cases. The text ends with an S8 record because Z5 is written in S2 style.
TEST_F(ConversionDriverTest, AZ5ImageReachingTheEndOfItsFirstRunIsLaidOut)
{
    const std::string Text = BinToSre(RandomImage(0x360000 + 0x8918), fkZ5, false);
    EXPECT_TRUE(Text.ends_with("S804000000FB\r\n"));
    EXPECT_TRUE(FHost.Messages.empty());
}

// The files open normally and the error strikes at a later read or write, which must give a
// message of its own instead of "File not found.".
TEST_F(ConversionDriverTest, AFailingReadOrWriteAfterOpeningIsReported)
{
    struct TCase {
        const char* Name;
        std::int32_t Direction;
        TFileOp FailingOp;
        bool OnInput;
        const char* Message;
    };
    const std::vector<TCase> Cases{
        {"S-records unreadable", DirectionSreToBin, TFileOp::Read, true, "File read error."},
        {"binary unwritable", DirectionSreToBin, TFileOp::Write, false, "File write error."},
        {"binary unreadable", DirectionBinToSre, TFileOp::Read, true, "File read error."},
        {"S-records unwritable", DirectionBinToSre, TFileOp::Write, false, "File write error."},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        FHost = {};
        const bool FromSRecords = Case.Direction == DirectionSreToBin;
        WriteWholeFile(Path("in"), FromSRecords ? S3Header + WithChecksum("S30900000000AABBCCDD") + "\n"
                                                : std::string(64, '\x11'));
        const TFileFaultScope Fault([&](TFileOp Op, const std::string& FileName, std::int64_t) {
            // The output is matched by WritesOutput and not by its plain name, since that name is
            // taken only by a finished conversion.
            const bool Failing = Case.OnInput ? FileName == Path("in") : WritesOutput(FileName, Path("out"));
            return Op == Case.FailingOp && Failing ? (Op == TFileOp::Read ? EIO : ENOSPC) : 0;
        });
        ExpectRefused(Request(Path("in"), Path("out"), Case.Direction, fkUnknown, true), Case.Message);
        EXPECT_EQ(FHost.ControlsCalls, (std::vector<bool>{false, true}));
    }
}

// The buffer is requested after the controls are disabled and before the output appears, as the
// recorded calls and the absent file show.
TEST_F(ConversionDriverTest, AnImageBufferThatCannotBeHadIsReported)
{
    WriteWholeFile(Path("in.bin"), std::string(64, '\x22'));
    const TAllocationFaultScope NoMemory([](std::size_t) { return true; });
    ExpectRefused(Request(Path("in.bin"), Path("out.sre"), DirectionBinToSre, fkUnknown, true),
                  "Out of memory.");
    EXPECT_EQ(FHost.ControlsCalls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(std::filesystem::exists(Path("out.sre")));
}

// Memory that runs out while a file is read or written names that file; the
// output keeps its contents.
TEST_F(ConversionDriverTest, MemoryThatRunsOutNamesTheFileAtWork)
{
    WriteWholeFile(Path("in.sre"), S3Header + WithChecksum("S30900000000AABBCCDD") + "\n");
    WriteWholeFile(Path("in.bin"), std::string(64, '\x22'));
    WriteWholeFile(Path("out"), "keep me");
    // The image buffer is had; the next block, the file's text or the records', is not.
    const TAllocationFaultScope NoBlock([](std::size_t Size) { return Size != ImageBufferSize; });
    for (const TConversionRequest& Refused :
         {Request(Path("in.sre"), Path("out"), DirectionSreToBin, fkJ5),
          Request(Path("in.bin"), Path("out"), DirectionBinToSre, fkUnknown, true)}) {
        FHost = {};
        ExpectRefused(Refused, "Out of memory.");
        ASSERT_EQ(FHost.Failures.size(), 1u);
        EXPECT_EQ(FHost.Failures[0].FileName,
                  Refused.Direction == DirectionSreToBin ? Refused.InputName : Refused.OutputName);
        EXPECT_EQ(ReadWholeFile(Path("out")), "keep me");
    }
}

// The first record is good and moves the bar; the second ends in D9 instead of D8. The output is
// written only after a complete load, so the old file survives.
TEST_F(ConversionDriverTest, AFailedLoadLeavesTheOutputAndTheBarWhereTheyWere)
{
    WriteWholeFile(Path("out.bin"), "keep me");
    WriteWholeFile(Path("bad.sre"), S3Header + WithChecksum("S30900100000AABBCCDD") + "\n" +
                                        "S30900001000AABBCCDDD9\n");
    ExpectRefused(Request(Path("bad.sre"), Path("out.bin"), DirectionSreToBin, fkJ5),
                  "Check sum error.");
    EXPECT_EQ(ReadWholeFile(Path("out.bin")), "keep me");
    // 0x100004 of 0x400000 is 25 %; the failure leaves the bar there.
    EXPECT_EQ(FHost.Positions, (std::vector<std::int32_t>{0, 0, 25}));
}

// The position is Value * 100 / FBufferSize with the product cut to 32 bits. 0x376598 is
// 3,630,488; times 100 and divided by 4,194,304 it gives 86. For 30,000,000 the product wraps to
// -1,294,967,296, which gives -308. 0x20000000 * 100 leaves 0x80000000; dividing that by -1 has no
// 32-bit result and traps on some processors, so INT32_MIN is expected.
TEST_F(ConversionDriverTest, ProgressIsAPercentageOfTheBufferSizeIn32BitArithmetic)
{
    struct TCase {
        std::int32_t Value;
        std::int32_t BufferSize;
        std::int32_t Position;
    };
    const std::vector<TCase> Cases{
        {0x376598, ImageBufferSize, 86},
        {0x400000, 0x400000, 100},
        {0x800000, 0x400000, 200},         // shown as full by the bar
        {30000000, ImageBufferSize, -308},  // 3,000,000,000 keeps its low 32 bits
        {-3, 200, -1},                      // truncated toward zero
        {5, 0, 0},                          // no divisor: no division
        {0x20000000, -1, INT32_MIN},      // the product is INT32_MIN: no trap
    };
    for (const TCase& Case : Cases) {
        FHost.Positions.clear();
        FDriver.FBufferSize = Case.BufferSize;
        FDriver.FRecordProgress(&FDriver.FRecord, Case.Value);
        EXPECT_EQ(FHost.Positions, std::vector<std::int32_t>{Case.Position})
            << Case.Value << " of " << Case.BufferSize;
    }
}

// Writing is measured against the image's own size and so reaches 100; loading is measured against
// the whole buffer and stops at 0x376598 of 0x400000, which is 86 %.
TEST_F(ConversionDriverTest, J5LoadingEndsAt86AndWritingAt100)
{
    const std::string Text = BinToSre(RandomImage(BINSizes[fkJ5]), fkJ5, false);
    std::vector<std::int32_t> Shown = WithoutRepeats(FHost.Positions);
    // Guards the index below: size() - 2 is unsigned and would wrap for a shorter list.
    ASSERT_GE(Shown.size(), 3U);
    EXPECT_EQ(Shown.front(), 0);
    EXPECT_EQ(Shown[Shown.size() - 2], 100);
    EXPECT_EQ(Shown.back(), 0);
    // The closing 0 puts the bar back and is left out of the ordering check.
    EXPECT_TRUE(std::is_sorted(Shown.begin(), Shown.end() - 1));

    FHost.Positions.clear();
    SreToBin(Text, fkJ5);
    Shown = WithoutRepeats(FHost.Positions);
    ASSERT_GE(Shown.size(), 3U);
    EXPECT_EQ(Shown[Shown.size() - 2], 86);
    EXPECT_EQ(Shown.back(), 0);
    EXPECT_TRUE(std::is_sorted(Shown.begin(), Shown.end() - 1));
    EXPECT_EQ(FDriver.FBufferSize, BINSizes[fkJ5]);
}

// While loading, the bar shows the loaded extent as a share of the whole buffer.
TEST_F(ConversionDriverTest, EveryKindsLoadingEndsAtItsShareOfTheBuffer)
{
    // The shares are truncated: J6 ends at 0x365310, or 3,560,208 of 4,194,304 bytes, which is
    // 84.88 % and shows as 84.
    const std::vector<std::pair<TFirmwareKind, std::int32_t>> Ends{
        {fkJ5, 86}, {fkJ6, 84}, {fkJ7, 80}, {fkZ5, 90}, {fkZ7, 81}, {fkFullFlash, 100}};
    for (const auto& [Kind, End] : Ends) {
        SCOPED_TRACE(FirmwareNames[Kind]);
        // The full flash has no region table and would be refused with the format observed, so it
        // alone is written as one run.
        const std::string Text = BinToSre(RandomImage(BINSizes[Kind]), Kind, Kind == fkFullFlash);
        // Ties the writers to the catalogue: the text they produce has just the size by which its
        // kind is recognised.
        ASSERT_EQ(static_cast<std::int64_t>(Text.size()), SRESizes[Kind]);
        FHost.Positions.clear();
        SreToBin(Text, Kind);
        const std::vector<std::int32_t> Shown = WithoutRepeats(FHost.Positions);
        ASSERT_GE(Shown.size(), 3U);
        EXPECT_EQ(Shown[Shown.size() - 2], End);
        EXPECT_EQ(Shown.back(), 0);
    }
}

// The high run at 0x360000 is written before the lower ones, so the bar jumps to 93 and falls back
// to 0 after 94. A check for ascending order would fail here; the whole sequence is compared
// instead.
TEST_F(ConversionDriverTest, Z5WritingShowsItsHighRunFirstThenClimbsFromZeroTo93)
{
    BinToSre(RandomImage(BINSizes[fkZ5]), fkZ5, false);
    std::vector<std::int32_t> Expected{0, 93, 94};
    for (std::int32_t Position = 0; Position <= 93; ++Position)
        Expected.push_back(Position);
    Expected.push_back(0);
    EXPECT_EQ(WithoutRepeats(FHost.Positions), Expected);
}

// Kinds written as S3 reverse each word: 01 02 03 04 becomes 04030201. The count 0D covers 4
// address, 8 data and 1 checksum byte; 0D plus the data sum 0x24 is 0x31, inverted CE. Z5 keeps
// the byte order, has 3 address bytes, hence 0C, and starts at 0x410000.
TEST_F(ConversionDriverTest, IgnoringTheFormatWritesTheImageAsOneRun)
{
    const std::string Image = "\x01\x02\x03\x04\x05\x06\x07\x08";
    const std::string S3Text =
        S3Header + "S30D000000000403020108070605CE\r\n" + "S70500000000FA\r\n";
    struct TCase {
        TFirmwareKind Kind;
        std::string Text;
    };
    const std::vector<TCase> Cases{
        {fkUnknown, S3Text},
        {fkFullFlash, S3Text},
        {fkJ5, S3Text},
        {fkZ5, S2Header + "S20C41000001020304050607088E\r\n" + "S804000000FB\r\n"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(BinToSre(Image, Case.Kind, true), Case.Text) << FirmwareNames[Case.Kind];
}

// An empty binary is a valid input, while S-records without data are refused with "Nothing to
// convert.".
TEST_F(ConversionDriverTest, AnEmptyImageGivesHeaderAndEndRecordOnly)
{
    EXPECT_EQ(BinToSre("", fkUnknown, true), S3Header + "S70500000000FA\r\n");
    EXPECT_EQ(FHost.Positions, (std::vector<std::int32_t>{0, 0}));
}

// Nothing of a longer binary is dropped: it is refused before the output is touched.
TEST_F(ConversionDriverTest, ABinaryLongerThanTheBufferIsRefusedBeforeTheOutputIsWritten)
{
    WriteWholeFile(Path("long.bin"), "");
    std::filesystem::resize_file(Path("long.bin"), static_cast<std::uintmax_t>(ImageBufferSize) + 1);
    WriteWholeFile(Path("long.sre"), "keep");
    // Full flash with the format ignored has no layout to fail on, leaving the one byte too many
    // as the reason.
    ExpectRefused(Request(Path("long.bin"), Path("long.sre"), DirectionBinToSre, fkFullFlash, true),
                  "File too large.");
    EXPECT_EQ(ReadWholeFile(Path("long.sre")), "keep");
}

// Firmware that may only be read (a CD, another user's file, the read-only
// attribute) is recognised and converted: the test seam refuses every
// opening that would write it, and Windows has the attribute set as well.
TEST_F(ConversionDriverTest, ReadOnlyFirmwareIsRecognisedAndConverted)
{
    const std::string Input = Path("j5.bin");
    WriteWholeFile(Input, RandomImage(BINSizes[fkJ5]));
#ifdef _WIN32
    const auto Writable = std::filesystem::perms::owner_write;
    std::filesystem::permissions(Input, Writable, std::filesystem::perm_options::remove);
#endif
    const TFileFaultScope ReadOnly([&](TFileOp Op, const std::string& FileName, std::int64_t) {
        return Op == TFileOp::Open && FileName == Input && OpeningMode() != TFileMode::ReadOnly ? EACCES : 0;
    });
    // Detection runs under the same hook, so the size probe too must get by with reading.
    const TFirmwareKind Kind = DetectFirmwareKind(Input, DirectionBinToSre);
    EXPECT_EQ(Kind, fkJ5);
    FDriver.RunConversion(Request(Input, Path("j5.sre"), DirectionBinToSre, Kind));
    EXPECT_TRUE(FHost.Messages.empty());
    EXPECT_EQ(std::filesystem::file_size(Path("j5.sre")), static_cast<std::uintmax_t>(SRESizes[fkJ5]));
#ifdef _WIN32
    // Windows' own deletion call refuses a file with the read-only attribute, so it is taken off
    // again.
    std::filesystem::permissions(Input, Writable, std::filesystem::perm_options::add);
#endif
}

// The S3 record loads at address 4, so the image starts with four bytes of 0xFF and is 8 bytes
// long. Word swapping turns AABBCCDD into DD CC BB AA. S2 data at 0x410000 lands at the start of
// the image.
TEST_F(ConversionDriverTest, SreToBinSwapsWordsForEveryKindButZ5AndFillsGapsWithFF)
{
    struct TCase {
        const char* Name;
        std::string Text;
        TFirmwareKind Kind;
        std::string Image;
    };
    const std::string S3Data = WithChecksum("S30900000004AABBCCDD") + "\n";
    const std::vector<TCase> Cases{
        {"kind 0", S3Data, fkUnknown, "\xFF\xFF\xFF\xFF\xDD\xCC\xBB\xAA"},
        {"J7", S3Data, fkJ7, "\xFF\xFF\xFF\xFF\xDD\xCC\xBB\xAA"},
        {"Z5, S3 data", S3Data, fkZ5, "\xFF\xFF\xFF\xFF\xAA\xBB\xCC\xDD"},
        {"Z5, S2 data keeps its checksum byte", "S20841000001020304AC\n", fkZ5,
         "\x01\x02\x03\x04\xAC"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(SreToBin(Case.Text, Case.Kind), Case.Image) << Case.Name;
}

// The buffer is not filled first; what the binary does not cover is filled
// once it is read, so that the writers see the buffer they always saw.
TEST_F(ConversionDriverTest, BinToSreSeesTheImageFollowedBy0xFF)
{
    bool Checked = false;
    FHost.DuringProcessMessages = [&] {
        // A size of 4 shows that the binary has been read; earlier calls are passed over, and one
        // look is enough, as it scans the whole buffer.
        if (FDriver.FBuffer == nullptr || FDriver.FBufferSize != 4 || Checked)
            return;
        Checked = true;
        const std::uint8_t* Buffer = FDriver.FBuffer;
        EXPECT_EQ(std::string(Buffer, Buffer + 4), "1234");
        EXPECT_TRUE(std::all_of(Buffer + 4, Buffer + ImageBufferSize, [](std::uint8_t Byte) { return Byte == 0xFF; }));
    };
    BinToSre("1234", fkUnknown, true);
    // Without this the test would pass even if the handler never met its condition.
    EXPECT_TRUE(Checked);
}

// The start address outlasts the conversion that loaded it. 0x12345678 returns whole in the S7
// record; the S8 record has room for 24 bits and gets 345678, with 04+34+56+78 = 0x106 and so F9
// as its checksum.
TEST_F(ConversionDriverTest, TheStartAddressLoadedLastGoesIntoLaterEndRecords)
{
    EXPECT_TRUE(BinToSre("1234", fkUnknown, true).ends_with("\r\nS70500000000FA\r\n"));
    SreToBin(S3Header + "S30900001000AABBCCDDD8\nS70512345678E6\n", fkJ5);
    EXPECT_TRUE(BinToSre("1234", fkUnknown, true).ends_with("\r\nS70512345678E6\r\n"));
    EXPECT_TRUE(BinToSre("1234", fkZ5, true).ends_with("\r\nS804345678F9\r\n"));
}

// One sighting of the buffer during the run is enough, so the flag is never cleared. Afterwards
// the pointer is null again but the size stays at the 4 bytes loaded.
TEST_F(ConversionDriverTest, TheBufferExistsOnlyWhileAConversionRuns)
{
    bool BufferWhileRunning = false;
    FHost.DuringProcessMessages = [&] {
        BufferWhileRunning = BufferWhileRunning || FDriver.FBuffer != nullptr;
    };
    SreToBin(WithChecksum("S30900000000AABBCCDD") + "\n", fkJ5);
    EXPECT_TRUE(BufferWhileRunning);
    EXPECT_EQ(FDriver.FBuffer, nullptr);
    EXPECT_EQ(FHost.ControlsCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(FDriver.FBufferSize, 4);
}

// The nested request has empty names and would bring up a message if it were taken up. None may
// appear, the outer conversion must still give its image, and the controls are switched once each
// way.
TEST_F(ConversionDriverTest, ARequestFromAProgressHandlerIsIgnored)
{
    int Nested = 0;
    FHost.DuringProcessMessages = [&] {
        ++Nested;
        FDriver.RunConversion(Request("", "", DirectionSreToBin));
    };
    EXPECT_EQ(SreToBin(WithChecksum("S30900000000AABBCCDD") + "\n", fkJ5), "\xDD\xCC\xBB\xAA");
    EXPECT_GT(Nested, 1);
    EXPECT_TRUE(FHost.Messages.empty());
    EXPECT_EQ(FHost.ControlsCalls, (std::vector<bool>{false, true}));
}

// An EAbort and a std::runtime_error thrown by the host both leave the driver as EAbort, with no
// message shown and the controls given back.
TEST_F(ConversionDriverTest, AFailureRaisedByTheHostEndsTheConversionSilently)
{
    const std::vector<std::function<void()>> Failures{
        [] { throw EAbort(); },
        [] { throw std::runtime_error("unexpected"); },
    };
    WriteWholeFile(Path("in.sre"), S3Header + WithChecksum("S30900000000AABBCCDD") + "\n");
    for (const std::function<void()>& Failure : Failures) {
        // The reset also drops the handler of the round before, so it has to precede setting the
        // new one.
        FHost = {};
        FHost.DuringProcessMessages = [&] {
            if (!FHost.ControlsCalls.empty())  // once the conversion works
                Failure();
        };
        EXPECT_THROW(FDriver.RunConversion(
                         Request(Path("in.sre"), Path("out.bin"), DirectionSreToBin, fkJ5)),
                     EAbort);
        EXPECT_TRUE(FHost.Messages.empty());
        EXPECT_EQ(FHost.ControlsCalls, (std::vector<bool>{false, true}));
        ExpectIdle();
    }
}

// The host gets each failure whole, the engine's as the driver's: what
// the message is, the file and line it concerns, the cause and the reason.
TEST_F(ConversionDriverTest, TheHostGetsEachFailureAsOneValue)
{
    ExpectRefused(Request(Path("missing.sre"), Path("out.bin"), DirectionSreToBin), "File not found.");
    ASSERT_EQ(FHost.Failures.size(), 1u);
    EXPECT_EQ(FHost.Failures[0].FileName, Path("missing.sre"));
    EXPECT_EQ(FHost.Failures[0].Line, 0);
    EXPECT_EQ(FHost.Failures[0].Cause, ENOENT);

    FHost = {};
    WriteWholeFile(Path("in.sre"), S3Header + WithChecksum("S30900000000AABBCCDD") + "\nS30900000004AABBCC\n");
    ExpectRefused(Request(Path("in.sre"), Path("out.bin"), DirectionSreToBin, fkJ5), "Check sum error.");
    ASSERT_EQ(FHost.Failures.size(), 1u);
    EXPECT_EQ(FHost.Failures[0].FileName, Path("in.sre"));
    EXPECT_EQ(FHost.Failures[0].Line, 3);
    EXPECT_EQ(FHost.Failures[0].Reason, "the line is shorter than its count says");

    FHost = {};
    WriteWholeFile(Path("in.sre"), S3Header + WithChecksum("S30900400000AABBCCDD") + "\n");
    ExpectRefused(Request(Path("in.sre"), Path("out.bin"), DirectionSreToBin, fkJ5), "Out of memory.");
    ASSERT_EQ(FHost.Failures.size(), 1u);
    EXPECT_EQ(FHost.Failures[0].Line, 2);
    EXPECT_EQ(FHost.Failures[0].Reason, "the record at 0x00400000 does not fit in the image of 4194304 bytes");

    // A host without an error box sees the conversion end silently.
    THostServices Services = FHost.Services();
    Services.ErrorBox = nullptr;
    TConversionDriver Quiet(Services);
    EXPECT_THROW(Quiet.RunConversion(Request(Path("missing.sre"), Path("out.bin"), DirectionSreToBin)),
                 EAbort);
}

}  // namespace
