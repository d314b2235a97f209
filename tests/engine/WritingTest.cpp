// Writing S-record files: header, data and end records, and their failures.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <numeric>

#include "EngineTestSupport.h"
#include "FileAccess.h"
#include "InOutError.h"
#include "SRecord.h"

namespace {

TBytes Ascending(std::uint8_t First, std::size_t Count)
{
    TBytes Bytes(Count);
    std::iota(Bytes.begin(), Bytes.end(), First);
    return Bytes;
}

std::string Repeated(const std::string& Text, std::size_t Times)
{
    std::string Result;
    while (Times-- > 0)
        Result += Text;
    return Result;
}

std::string Lines(const std::vector<std::string>& Lines)
{
    std::string Text;
    for (const auto& Line : Lines)
        Text += Line + "\r\n";
    return Text;
}

class Writing : public testing::Test {
protected:
    TTempDirectory Folder;
    const std::string FileName = Folder / "out.sre";
    TSRecord Record;
    TEventLog Events{Record};
};

TEST_F(Writing, HeaderRecordHoldsTheNameAndReplacesTheFile)
{
    const struct {
        std::string Name;
        std::string Line;
    } Cases[] = {
        {"HDR", "S00600004844521B"},
        {"A", "S004000041BA"},
        {"", "S004000000FB"},
        {std::string(300, 'A'), "S0FF0000" + Repeated("41", 252) + "04"},  // the first 252
    };
    for (const auto& Case : Cases) {
        WriteWholeFile(FileName, "old contents\r\n");
        Record.SetSRecordName(Case.Name);
        Record.WriteHeaderRecord(FileName);
        EXPECT_EQ(ReadWholeFile(FileName), Case.Line + "\r\n") << Case.Name;
    }
}

TEST_F(Writing, EndRecordsCarryTheStartAddress)
{
    const struct {
        std::int32_t Start;
        std::string S7;
        std::string S8;
    } Cases[] = {
        {0, "S70500000000FA", "S804000000FB"},
        {0x12345678, "S70512345678E6", "S804345678F9"},
        {0x123456, "S705001234565E", "S8041234565F"},
        {0x01123456, "S705011234565D", "S8041234565F"},  // S8 holds the low 24 bits
        {-1, "S705FFFFFFFFFE", "S804FFFFFFFE"},
    };
    for (const auto& Case : Cases) {
        Record.SetStartAddress(Case.Start);
        WriteWholeFile(FileName, "S0\r\n");
        Record.WriteEndRecord32(FileName);
        Record.WriteEndRecord24(FileName);
        EXPECT_EQ(ReadWholeFile(FileName), Lines({"S0", Case.S7, Case.S8})) << Case.Start;
    }
}

TEST_F(Writing, AFreshComponentEndsWithStartAddressZero)
{
    WriteWholeFile(FileName, "");
    Record.WriteEndRecord32(FileName);
    EXPECT_EQ(ReadWholeFile(FileName), "S70500000000FA\r\n");
}

struct TDataCase {
    TBytes Bytes;
    std::int32_t Address;
    bool S3Mode;
    std::vector<std::string> Lines;
    std::vector<std::int32_t> Progress;
};

std::ostream& operator<<(std::ostream& Stream, const TDataCase& Case)
{
    return Stream << Case.Bytes.size() << " bytes at " << Case.Address << (Case.S3Mode ? " S3" : " S2");
}

class DataRecords : public Writing, public testing::WithParamInterface<TDataCase> {};

TEST_P(DataRecords, WritesTheRangeAndReportsEveryRecord)
{
    const TDataCase& Case = GetParam();
    WriteWholeFile(FileName, "S0\r\n");
    const TBytes Range = Case.Bytes;  // exactly the range: a read beyond it is caught
    Record.WriteDataRecords(FileName, Range.data(), Case.Address, static_cast<std::int32_t>(Range.size()),
                            Case.S3Mode);
    std::vector<std::string> Expected{"S0"};
    Expected.insert(Expected.end(), Case.Lines.begin(), Case.Lines.end());
    EXPECT_EQ(ReadWholeFile(FileName), Lines(Expected));
    EXPECT_EQ(Events.Progress, Case.Progress);
    EXPECT_EQ(Range, Case.Bytes);  // the caller's buffer stays as it was
}

INSTANTIATE_TEST_SUITE_P(Ranges, DataRecords, testing::Values(
    TDataCase{{0x12, 0x34, 0x56, 0x78}, 0x104BC, true, {"S309000104BC7856341221"}, {0x104C0}},
    TDataCase{{0x12, 0x34, 0x56, 0x78}, 0x3300E0, false, {"S2087400E0123456788F"}, {0x3300E4}},
    TDataCase{Ascending(0, 33), 0, true,
              {"S3250000000003020100070605040B0A09080F0E0D0C13121110171615141B1A19181F1E1D1CEA",
               "S3060000002020B9"},
              {32, 33}},
    TDataCase{Ascending(0, 17), 0, false,
              {"S214410000000102030405060708090A0B0C0D0E0F32", "S2054100101099"}, {16, 17}},
    // A trailing group of 1 to 3 bytes is reversed among itself.
    TDataCase{Ascending(1, 5), 0x100, true, {"S30A000001000403020105E5"}, {0x105}},
    TDataCase{Ascending(1, 6), 0x100, true, {"S30B00000100040302010605DE"}, {0x106}},
    TDataCase{Ascending(1, 7), 0x100, true, {"S30C0000010004030201070605D6"}, {0x107}},
    TDataCase{{}, 0x100, true, {}, {}}));

TEST_F(Writing, MissingFilesAreNotFoundAndNotCreated)
{
    const TBytes Range(8, 0xAB);
    const std::vector<std::function<void()>> Writers = {
        [&] { Record.WriteDataRecords(FileName, Range.data(), 0, 8, true); },
        [&] { Record.WriteDataRecords(FileName, Range.data(), 0, 0, false); },
        [&] { Record.WriteEndRecord32(FileName); },
        [&] { Record.WriteEndRecord24(FileName); },
        [&] { Record.WriteHeaderRecord(Folder / "no-folder/out.sre"); },
    };
    for (const auto& Write : Writers) {
        EXPECT_EQ(AbortMessages(Write), TMessages{"File not found."});
        EXPECT_FALSE(std::filesystem::exists(FileName));
    }
    EXPECT_TRUE(Events.Progress.empty());
}

TEST_F(Writing, AFileThatCannotBeOpenedIsNotFoundAndKeepsItsContents)
{
    WriteWholeFile(FileName, "kept");
    const TBytes Range(8, 0xAB);
    const auto DescriptorsBefore = OpenDescriptorCount();
    {
        const TFileFaultScope Fault([&](TFileOp Op, const std::string& Name, std::int64_t) {
            return Op == TFileOp::Open && Name == FileName ? EACCES : 0;
        });
        EXPECT_EQ(AbortMessages([&] { Record.WriteHeaderRecord(FileName); }), TMessages{"File not found."});
        EXPECT_EQ(AbortMessages([&] { Record.WriteDataRecords(FileName, Range.data(), 0, 8, true); }),
                  TMessages{"File not found."});
        EXPECT_EQ(AbortMessages([&] { Record.WriteEndRecord32(FileName); }), TMessages{"File not found."});
        EXPECT_EQ(AbortMessages([&] { Record.WriteEndRecord24(FileName); }), TMessages{"File not found."});
    }
    EXPECT_EQ(ReadWholeFile(FileName), "kept");
    EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore);
}

TEST_F(Writing, PassesAWriteFailureOnAfterClosingTheFile)
{
    const TBytes Range = RandomBytes(4096);
    const auto DescriptorsBefore = OpenDescriptorCount();
    const std::vector<std::function<void()>> Writers = {
        [&] { Record.WriteHeaderRecord(FileName); },
        [&] { Record.WriteDataRecords(FileName, Range.data(), 0, 4096, true); },
        [&] { Record.WriteEndRecord32(FileName); },
        [&] { Record.WriteEndRecord24(FileName); },
    };
    for (const auto& Write : Writers) {
        WriteWholeFile(FileName, "");
        const TFileFaultScope Fault([](TFileOp Op, const std::string&, std::int64_t) {
            return Op == TFileOp::Write ? ENOSPC : 0;
        });
        try {
            Write();
            ADD_FAILURE() << "no EInOutError";
        } catch (const EInOutError& Error) {
            EXPECT_EQ(Error.ErrorCode, ENOSPC);
        }
        EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore);
    }
}

TEST_F(Writing, AFailingProgressHandlerLeavesTheRecordsBeforeItInTheFile)
{
    const TBytes Range = Ascending(0, 100);
    WriteWholeFile(FileName, "S0\r\n");
    const auto DescriptorsBefore = OpenDescriptorCount();
    Record.OnProgress = [](TSRecord*, std::int32_t Offset) {
        if (Offset == 48)
            throw std::runtime_error("stop");
    };
    EXPECT_THROW(Record.WriteDataRecords(FileName, Range.data(), 0, 100, false), std::runtime_error);
    EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore);
    const auto Written = SplitCrLfLines(ReadWholeFile(FileName));
    ASSERT_EQ(Written.size(), 4u);
    EXPECT_EQ(Written[3].substr(0, 10), "S214410020");
}

TEST_F(Writing, OpensTheFileOncePerCallAndWritesInLargeBlocks)
{
    const TBytes Range = RandomBytes(1 << 20);
    WriteWholeFile(FileName, "");
    int Opens = 0;
    int Writes = 0;
    const TFileFaultScope Count([&](TFileOp Op, const std::string&, std::int64_t) {
        Opens += Op == TFileOp::Open;
        Writes += Op == TFileOp::Write;
        return 0;
    });
    Record.WriteDataRecords(FileName, Range.data(), 0, 1 << 20, true);
    EXPECT_EQ(Opens, 1);
    EXPECT_EQ(Events.Progress.size(), (1u << 20) / 32);
    EXPECT_LT(Writes, 100);  // not one write per line
}

}  // namespace
