// Whole images in the manufacturer's record layout, and the range rules.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "EngineTestSupport.h"
#include "SRecord.h"

namespace {

// A local copy of the J5 table of the firmware catalogue.
constexpr std::array<std::int32_t, 8> kJ5Regions{0x000BAC, 0x0104BC, 0x0104C0, 0x0105F0,
                                                 0x26E798, 0x26E7FC, 0x27A078, 0x376598};
constexpr std::array<std::int32_t, 3> kZ5Regions{0x32E468, 0x3300E4, 0x35E03C};
constexpr std::int32_t kJ5Size = 0x376598;
constexpr std::int32_t kZ5Size = 0x39B227;
constexpr std::int32_t kImageBufferSize = 0x400000;
constexpr std::uint32_t kS2AddressBase = 0x410000;

class Regions : public testing::Test {
protected:
    // Header, data records along the layout and end record, as the driver writes them.
    std::string WriteImage(const TBytes& Image, std::span<const std::int32_t> Boundaries, bool S3Mode)
    {
        Record.SetSRecordName(S3Mode ? "HDR" : "");
        Record.WriteHeaderRecord(FileName);
        Record.WriteRegions(FileName, Image.data(), static_cast<std::int32_t>(Image.size()), Boundaries, S3Mode);
        if (S3Mode)
            Record.WriteEndRecord32(FileName);
        else
            Record.WriteEndRecord24(FileName);
        return ReadWholeFile(FileName);
    }

    std::vector<TDataRecord> WrittenRecords(const TBytes& Image, std::span<const std::int32_t> Boundaries,
                                            bool S3Mode)
    {
        WriteWholeFile(FileName, "");
        Record.WriteRegions(FileName, Image.data(), static_cast<std::int32_t>(Image.size()), Boundaries, S3Mode);
        return DataRecordsOf(ReadWholeFile(FileName));
    }

    TTempDirectory Folder;
    const std::string FileName = Folder / "image.sre";
    TSRecord Record;
    TEventLog Events{Record};
};

TEST_F(Regions, J5ImageHasTheCatalogueSizeAndLoadsBack)
{
    const TBytes Image = RandomBytes(kJ5Size);
    const std::string Text = WriteImage(Image, kJ5Regions, true);
    EXPECT_EQ(Text.size(), 8919946u);
    EXPECT_EQ(Image, RandomBytes(kJ5Size));  // the caller's buffer is untouched

    const auto Records = DataRecordsOf(Text);
    EXPECT_EQ(Records[93].Address, 0xBA0u);
    EXPECT_EQ(Records[93].Length, 12u);
    EXPECT_EQ(Records[94].Address, 0x10000u);
    EXPECT_EQ(Records[132].Address, 0x104BCu);
    EXPECT_EQ(Records[132].Length, 4u);
    EXPECT_EQ(Events.Progress.size(), Records.size());
    EXPECT_TRUE(std::is_sorted(Events.Progress.begin(), Events.Progress.end()));
    EXPECT_EQ(Events.Progress.back(), kJ5Size);

    TBytes Buffer(kImageBufferSize, 0xFF);
    EXPECT_EQ(Record.ReadSREFile(FileName, Buffer.data(), kImageBufferSize, true), 3630488);
    TBytes Expected = Image;
    std::fill(Expected.begin() + 0xBAC, Expected.begin() + 0x10000, 0xFF);  // never written
    Expected.resize(kImageBufferSize, 0xFF);
    EXPECT_TRUE(Buffer == Expected);
    EXPECT_EQ(Record.SRecordName(), "HDR");
}

TEST_F(Regions, Z5ImageHasTheCatalogueSizeAndLoadsBack)
{
    const TBytes Image = RandomBytes(kZ5Size);
    const std::string Text = WriteImage(Image, kZ5Regions, false);
    EXPECT_EQ(Text.size(), 10231422u);

    // The highest range comes first; progress restarts with the second.
    const auto Restart = std::find(Events.Progress.begin(), Events.Progress.end(), 0x10);
    ASSERT_NE(Restart, Events.Progress.end());
    EXPECT_EQ(Restart[-1], 0x368918);

    TBytes Buffer(kImageBufferSize, 0xFF);
    EXPECT_EQ(Record.ReadSREFile(FileName, Buffer.data(), kImageBufferSize, false), 3781159);
    TBytes Expected(kImageBufferSize, 0xFF);
    const struct {
        std::int32_t First;
        std::int32_t End;
    } Ranges[] = {{0x360000, 0x368918}, {0, 0x32E468}, {0x330000, 0x330090}, {0x3300E0, 0x3300E4},
                  {0x330100, 0x35E03C}};
    const auto Records = DataRecordsOf(Text);
    for (const auto& Range : Ranges) {
        std::copy(Image.begin() + Range.First, Image.begin() + Range.End, Expected.begin() + Range.First);
        // Behind each run stays the checksum that its last S2 record stored.
        const auto Last = std::find_if(Records.begin(), Records.end(), [&](const TDataRecord& Data) {
            return Data.Address + Data.Length == kS2AddressBase + static_cast<std::uint32_t>(Range.End);
        });
        ASSERT_NE(Last, Records.end());
        Expected[static_cast<std::size_t>(Range.End)] = Last->Checksum;
    }
    EXPECT_TRUE(Buffer == Expected);
}

TEST_F(Regions, AHostTakingTheTextGetsWhatTheFileWouldHoldAndNoFileIsTouched)
{
    const TBytes Image = RandomBytes(kZ5Size);
    for (const bool S3Mode : {true, false}) {
        const std::span<const std::int32_t> Boundaries = S3Mode ? std::span<const std::int32_t>(kJ5Regions)
                                                                : std::span<const std::int32_t>(kZ5Regions);
        const TBytes Part(Image.begin(), Image.begin() + (S3Mode ? kJ5Size : kZ5Size));
        const std::string Written = WriteImage(Part, Boundaries, S3Mode);

        std::string Taken;
        Record.OnWriteText = [&](TSRecord* Sender, std::string_view Text) {
            EXPECT_EQ(Sender, &Record);
            Taken += Text;
        };
        WriteWholeFile(FileName, "kept");
        EXPECT_EQ(WriteImage(Part, Boundaries, S3Mode), "kept");
        EXPECT_TRUE(Taken == Written) << S3Mode;
        Record.OnWriteText = nullptr;
    }
}

TEST_F(Regions, S3LayoutCutsAtTheBoundariesWithTheSecondRangeAt0x10000)
{
    const TBytes Image = RandomBytes(0x10100);
    const struct {
        std::vector<std::int32_t> Boundaries;
        std::vector<std::uint32_t> Addresses;
    } Cases[] = {
        {{0x40}, {0x0, 0x20}},
        {{0x0, 0x10040}, {0x10000, 0x10020}},                        // first range empty
        {{0x24, 0x10024}, {0x0, 0x20, 0x10000, 0x10020}},            // short records close runs
        {{0x20, 0x10020, 0x10020, 0x10040}, {0x0, 0x10000, 0x10020}},  // an empty range
    };
    for (const auto& Case : Cases) {
        std::vector<std::uint32_t> Addresses;
        for (const auto& Data : WrittenRecords(Image, Case.Boundaries, true))
            Addresses.push_back(Data.Address);
        EXPECT_EQ(Addresses, Case.Addresses) << Case.Boundaries.size() << " boundaries";
    }
}

TEST_F(Regions, AdjacentFirstRangesBreakAt0x10000)
{
    const TBytes Image = RandomBytes(0x10100);
    const std::vector<std::int32_t> Boundaries{0x10000, 0x10010};
    const auto Records = WrittenRecords(Image, Boundaries, true);
    ASSERT_EQ(Records.size(), 0x800u + 1);
    EXPECT_EQ(Records[0x7FF].Address, 0xFFE0u);
    EXPECT_EQ(Records[0x800].Address, 0x10000u);
    EXPECT_EQ(Records[0x800].Length, 0x10u);
}

TEST_F(Regions, EmptyBoundariesInS3LayoutWriteNothingAndOpenNothing)
{
    const TBytes Image(64, 0xAB);
    EXPECT_NO_THROW(Record.WriteRegions(FileName, Image.data(), 64, {}, true));  // the file is missing
    EXPECT_FALSE(std::filesystem::exists(FileName));
}

TEST_F(Regions, S2LayoutIgnoresTheBoundaries)
{
    const TBytes Image = RandomBytes(0x1000);
    const std::string Reference = [&] {
        WriteWholeFile(FileName, "");
        Record.WriteRegions(FileName, Image.data(), 0x1000, {}, false);
        return ReadWholeFile(FileName);
    }();
    EXPECT_EQ(DataRecordsOf(Reference).size(), 0x100u);
    for (const std::vector<std::int32_t>& Boundaries :
         {std::vector<std::int32_t>{1, 2, 3}, std::vector<std::int32_t>(kJ5Regions.begin(), kJ5Regions.end())}) {
        WriteWholeFile(FileName, "");
        Record.WriteRegions(FileName, Image.data(), 0x1000, Boundaries, false);
        EXPECT_EQ(ReadWholeFile(FileName), Reference);
    }
}

TEST_F(Regions, RangesOutsideTheBufferAreCutAtItsEdges)
{
    // Exactly Count bytes, so that any read past them is caught.
    const TBytes S3Image = RandomBytes(0x10010);
    const std::vector<std::int32_t> Boundaries{-8, 0x8000, 0x10020, 0x7FFFFFFF};
    const auto S3Records = WrittenRecords(S3Image, Boundaries, true);
    ASSERT_EQ(S3Records.size(), 0x401u);  // only [0x8000, 0x10010)
    EXPECT_EQ(S3Records.front().Address, 0x8000u);
    EXPECT_EQ(S3Records.back().Address, 0x10000u);
    EXPECT_EQ(S3Records.back().Length, 0x10u);

    const TBytes S2Image = RandomBytes(0x330098);
    const auto S2Records = WrittenRecords(S2Image, {}, false);
    EXPECT_EQ(S2Records.front().Address, kS2AddressBase);
    EXPECT_EQ(S2Records.back().Address + S2Records.back().Length, kS2AddressBase + 0x330090);
}

TEST_F(Regions, AMissingFileEndsTheWholeOperationAtTheFirstRange)
{
    const TBytes Image = RandomBytes(kJ5Size);
    EXPECT_EQ(AbortMessages([&] { Record.WriteRegions(FileName, Image.data(), kJ5Size, kJ5Regions, true); }),
              TMessages{"File not found."});
    EXPECT_FALSE(std::filesystem::exists(FileName));
}

}  // namespace
