// Loading whole S-record files: lines, events, the word swap and failures.

#include <gtest/gtest.h>

#include <cerrno>

#include "EngineTestSupport.h"
#include "FileAccess.h"
#include "InOutError.h"
#include "SRecord.h"

namespace {

// Four bytes AA BB CC DD at 0x1000 and at 0x1004.
const std::string kRecordAt1000 = "S30900001000AABBCCDDD8";
const std::string kRecordAt1004 = "S30900001004AABBCCDDD4";

class Loading : public testing::Test {
protected:
    std::int32_t Load(const std::string& Text, bool Swap = false)
    {
        WriteWholeFile(FileName, Text);
        return Record.ReadSREFile(FileName, Buffer.data(), static_cast<std::int32_t>(Buffer.size()), Swap);
    }

    TTempDirectory Folder;
    const std::string FileName = Folder / "in.sre";
    TSRecord Record;
    TEventLog Events{Record};
    TBytes Buffer = TBytes(0x2000, 0xFF);
};

TEST_F(Loading, SkipsEveryLineThatDoesNotStartWithS)
{
    const std::string Text = "comment\r\n\r\n " + kRecordAt1000 + "\r\n\t" + kRecordAt1000 + "\r\nX\n";
    EXPECT_EQ(Load(Text, true), 0);
    EXPECT_TRUE(Events.Progress.empty());
    EXPECT_EQ(Buffer, TBytes(0x2000, 0xFF));
}

TEST_F(Loading, RaisesProgressWithTheExtentAfterEveryRecordLine)
{
    EXPECT_EQ(Load("S00600004844521B\r\n" + kRecordAt1000 + "\r\nS70500001234B4\r\n"), 0x1004);
    EXPECT_EQ(Events.Progress, (std::vector<std::int32_t>{0, 0x1004, 0x1004}));
    EXPECT_EQ(Events.Lines, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Record.SRecordName(), "HDR");
    EXPECT_EQ(Record.StartAddress(), 0x1234);
    EXPECT_EQ(Record.CurrentLine(), 0);
}

TEST_F(Loading, TellsEveryAcceptedRecordWithTheBytesItStoredAndWhetherItsChecksumHolds)
{
    std::vector<std::string> Seen;
    Record.OnRecordLoaded = [&Seen](TSRecord*, const TLoadedRecord& Loaded) {
        Seen.push_back(std::string(1, Loaded.Kind) + " " + std::to_string(Loaded.Offset) + " " +
                       std::to_string(Loaded.Length) + (Loaded.ChecksumMatches ? "" : " bad"));
    };
    // An ignored S0 (count 3) whose four bytes sum to FF; an S2 cut short,
    // whose missing address byte reads as 0; an S2 storing its checksum behind
    // its data, then the same with a wrong checksum; an S8, right and wrong;
    // an ignored S7 (count 4); an S3 cut short (it stores zeros for its
    // missing data, then fails its checksum).
    const std::string Text = "S00600004844521B\r\nS0030000FC\r\n" + kRecordAt1000 +
                             "\r\nS2084100\r\nS20841000001020304AC\r\nS20841000001020304AD\r\n"
                             "S804001234B5\r\nS804001234B6\r\nS7040000FB\r\nS3090000\r\n";
    EXPECT_EQ(AbortMessages([&] { Load(Text); }), TMessages{});
    EXPECT_EQ(Seen, (std::vector<std::string>{"0 0 0", "0 0 0", "3 4096 4", "2 0 5 bad", "2 0 5", "2 0 5 bad",
                                              "8 0 0", "8 0 0 bad", "7 0 0"}));
}

TEST_F(Loading, LoadsATextInMemoryAsItLoadsTheFileHoldingIt)
{
    const std::string Long = "S3" + std::string(2000, '0') + "\n";  // longer than a kept line
    const std::string Texts[] = {
        "note\r\n\r\nS00600004844521B\r\n" + kRecordAt1004 + "\n" + kRecordAt1000,
        "S2084100\r\nS20841000001020304AC\n" + Long,
        kRecordAt1000 + "\r\nS30900001004AABBCCDDD5\r\n" + kRecordAt1004,  // a checksum failure
        kRecordAt1004 + "\r\nS1030000FC\r\n",                            // an invalid kind
        "",
    };
    for (const std::string& Text : Texts) {
        struct TOutcome {
            std::int32_t Extent = -1;
            TMessages Messages;
            TBytes Buffer = TBytes(0x2000, 0xFF);
            std::vector<std::int32_t> Progress;
            std::vector<std::int32_t> Lines;
            std::int32_t FailedLine = 0;
            std::int32_t FailedAt = 0;  // the line a failure names
            std::string Name;
            bool operator==(const TOutcome&) const = default;
        };
        const auto Outcome = [&](auto&& LoadInto) {
            TOutcome Result;
            TSRecord Loader;
            const TEventLog Log(Loader);
            try {
                Result.Extent = LoadInto(Loader, Result.Buffer.data());
            } catch (const EFailure& Raised) {
                Result.Messages.push_back(Raised.Failure().Text());
                Result.FailedAt = Raised.Failure().Line;
            } catch (const EAbort&) {
            }
            Result.Progress = Log.Progress;
            Result.Lines = Log.Lines;
            Result.FailedLine = Log.FailedLine;
            Result.Name = Loader.SRecordName();
            return Result;
        };
        WriteWholeFile(FileName, Text);
        const TOutcome FromFile = Outcome([&](TSRecord& Loader, std::uint8_t* Into) {
            return Loader.ReadSREFile(FileName, Into, 0x2000, true);
        });
        const TOutcome FromText = Outcome([&](TSRecord& Loader, std::uint8_t* Into) {
            return Loader.ReadSREText(Text, Into, 0x2000, true);
        });
        EXPECT_TRUE(FromText == FromFile) << Text.substr(0, 40);
    }
}

TEST_F(Loading, EndsLinesAtLineFeedsOnly)
{
    const struct {
        std::string Text;
        std::int32_t Extent;
        std::vector<std::int32_t> Lines;  // of the record lines, as CurrentLine counts them
    } Cases[] = {
        {kRecordAt1000 + "\n" + kRecordAt1004 + "\n", 0x1008, {1, 2}},
        {kRecordAt1000 + "\r\n" + kRecordAt1004 + "\r\n", 0x1008, {1, 2}},
        {kRecordAt1000 + "\r\n" + kRecordAt1004, 0x1008, {1, 2}},
        {kRecordAt1000 + "\r" + kRecordAt1004 + "\r\n", 0x1004, {1}},  // one line
        {"\n\r\n" + kRecordAt1004 + "\n\n" + kRecordAt1000 + "\n\n", 0x1004, {3, 5}},
    };
    for (const auto& Case : Cases) {
        Events.Lines.clear();
        EXPECT_EQ(Load(Case.Text), Case.Extent) << Case.Text;
        EXPECT_EQ(Events.Lines, Case.Lines) << Case.Text;
    }
}

TEST_F(Loading, StopsAtAChecksumFailureAndClosesTheFile)
{
    const auto DescriptorsBefore = OpenDescriptorCount();
    const std::string Text = "S00600004844521B\r\nnote\r\n" + kRecordAt1000 + "\r\nS30900001004AABBCCDDD5\r\n" +
                             kRecordAt1004 + "\r\n";
    EXPECT_EQ(AbortMessages([&] { Load(Text); }), TMessages{});
    EXPECT_EQ(Events.Progress, (std::vector<std::int32_t>{0, 0x1004}));
    EXPECT_EQ(Events.CheckSumErrors, 1);
    EXPECT_EQ(Events.FailedLine, 4);
    EXPECT_EQ(Record.CurrentLine(), 0);
    EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore);
    EXPECT_EQ(Load(kRecordAt1004 + "\r\n"), 0x1008);  // the same name again
}

TEST_F(Loading, AbortsWithoutAnyHandlerAssigned)
{
    Record.OnCheckSumError = nullptr;
    Record.OnOutOfMemory = nullptr;
    EXPECT_EQ(AbortMessages([&] { Load("S30900001000AABBCCDDD9\r\n"); }), TMessages{});
    EXPECT_EQ(AbortMessages([&] { Load("S30500002001D9\r\n"); }), TMessages{});
}

TEST_F(Loading, KeepsTheBytesInFileOrderAfterAnInvalidKind)
{
    EXPECT_EQ(AbortMessages([&] { Load("S3090000000001020304EC\r\nx\r\nS9030000FC\r\n", true); }),
              TMessages{"Invalid S-Record format."});
    EXPECT_EQ(TBytes(Buffer.begin(), Buffer.begin() + 5), (TBytes{1, 2, 3, 4, 0xFF}));
}

TEST_F(Loading, SwapsTheWordsOfTheLoadedExtentOnly)
{
    // 01..08 at 0, 0A 0B 0C 0D at 0x10; the last record (at 0) sets the extent to 8.
    EXPECT_EQ(Load("S309000000100A0B0C0DB8\r\nS30D000000000102030405060708CE\r\n", true), 8);
    const TBytes Expected{4, 3, 2, 1, 8, 7, 6, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xA, 0xB, 0xC, 0xD};
    EXPECT_EQ(TBytes(Buffer.begin(), Buffer.begin() + 20), Expected);
}

TEST_F(Loading, SwapsTheWholeLastWordBehindAnUnevenExtent)
{
    EXPECT_EQ(Load("S30B00000000010203040506DF\r\n", true), 6);
    EXPECT_EQ(TBytes(Buffer.begin(), Buffer.begin() + 9), (TBytes{4, 3, 2, 1, 0xFF, 0xFF, 6, 5, 0xFF}));
}

TEST_F(Loading, NeverSwapsPastTheEndOfTheBuffer)
{
    // Count 6 in a block of 8: the last word reverses only its two bytes inside.
    TBytes Block{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE};
    WriteWholeFile(FileName, "S30B00000000010203040506DF\r\n");
    EXPECT_EQ(Record.ReadSREFile(FileName, Block.data(), 6, true), 6);
    EXPECT_EQ(Block, (TBytes{4, 3, 2, 1, 6, 5, 0xEE, 0xEE}));
}

TEST_F(Loading, RefusesAnS2ExtentGrowingPastTheBuffer)
{
    // Each record stores 17 bytes at offset 0; the second one would make the extent 34.
    const std::string Line = "S214410000000102030405060708090A0B0C0D0E0F00\r\n";
    TBytes Small(32, 0xFF);
    WriteWholeFile(FileName, Line + Line);
    EXPECT_EQ(AbortMessages([&] { Record.ReadSREFile(FileName, Small.data(), 32, true); }), TMessages{});
    EXPECT_EQ(Events.Progress, std::vector<std::int32_t>{17});
    EXPECT_EQ(Events.OutOfMemory, 1);
    EXPECT_EQ(Events.FailedLine, 2);
}

TEST_F(Loading, ReportsAMissingFileAndKeepsTheProperties)
{
    Record.SetSRecordName("OLD");
    Record.SetStartAddress(7);
    EXPECT_EQ(AbortMessages([&] { Record.ReadSREFile(Folder / "missing.sre", Buffer.data(), 16, true); }),
              TMessages{"File not found."});
    EXPECT_EQ(Record.SRecordName(), "OLD");
    EXPECT_EQ(Record.StartAddress(), 7);
    EXPECT_TRUE(Events.Progress.empty());
}

TEST_F(Loading, ReportsAFileThatCannotBeOpened)
{
    WriteWholeFile(FileName, kRecordAt1000 + "\r\n");
    const TFileFaultScope Fault([&](TFileOp Op, const std::string& Name, std::int64_t) {
        return Op == TFileOp::Open && Name == FileName ? EACCES : 0;
    });
    EXPECT_EQ(AbortMessages([&] { Record.ReadSREFile(FileName, Buffer.data(), 0x2000, false); }),
              TMessages{"File not found."});
}

TEST_F(Loading, PassesAReadFailureOnAfterClosingTheFile)
{
    WriteWholeFile(FileName, kRecordAt1000 + "\r\n");
    const auto DescriptorsBefore = OpenDescriptorCount();
    {
        const TFileFaultScope Fault([](TFileOp Op, const std::string&, std::int64_t) {
            return Op == TFileOp::Read ? EIO : 0;
        });
        try {
            Record.ReadSREFile(FileName, Buffer.data(), 0x2000, false);
            ADD_FAILURE() << "no EInOutError";
        } catch (const EInOutError& Error) {
            EXPECT_EQ(Error.ErrorCode, EIO);
        }
    }
    EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore);
    EXPECT_EQ(Record.CurrentLine(), 0);
}

TEST_F(Loading, PassesAFailureOfTheProgressHandlerOnAfterClosingTheFile)
{
    const auto DescriptorsBefore = OpenDescriptorCount();
    Record.OnProgress = [](TSRecord*, std::int32_t) { throw std::runtime_error("stop"); };
    EXPECT_THROW(Load(kRecordAt1000 + "\r\n" + kRecordAt1004 + "\r\n", true), std::runtime_error);
    EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore);
    EXPECT_EQ(Record.CurrentLine(), 0);
    EXPECT_EQ(TBytes(Buffer.begin() + 0x1000, Buffer.begin() + 0x1008),
              (TBytes{0xAA, 0xBB, 0xCC, 0xDD, 0xFF, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
