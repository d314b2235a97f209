#include "FirmwareCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Failure.h"
#include "FileAccess.h"
#include "FirmwareTestSupport.h"

namespace {

TEST(FirmwareCatalogueTest, ImageBufferHoldsTheFullFlash)
{
    EXPECT_EQ(ImageBufferSize, 0x400000);
    EXPECT_EQ(sizeof(TFirmwareKind), 1U);
}

// Z5 is left out, as its first entry 0x32E468 is far above the limit of 0x10000 asked for here.
// Multiples of 4 matter because S3 data is word-swapped and a word cut short could not be given
// back.
TEST(FirmwareCatalogueTest, RegionTablesEndAtTheBinarySizeWithWordAlignedRuns)
{
    for (const TFirmwareKind Kind : {fkJ5, fkJ6, fkJ7, fkZ7}) {
        SCOPED_TRACE(FirmwareNames[Kind]);
        const std::span<const std::int32_t> Table = RegionsOf(Kind);
        // Stops before back() and the first two entries are read from a table too short for them.
        ASSERT_GE(Table.size(), 2U);
        EXPECT_EQ(Table.back(), BINSizes[Kind]);
        EXPECT_GT(Table[0], 0);
        EXPECT_LT(Table[0], 0x10000);
        EXPECT_GT(Table[1], 0x10000);
        for (std::size_t i = 0; i < Table.size(); ++i) {
            EXPECT_EQ(Table[i] % 4, 0) << "entry " << i;
            if (i > 0) {
                EXPECT_GT(Table[i], Table[i - 1]) << "entry " << i;
            }
        }
    }
}

// Both tables have 172 entries but are divided differently. J7 has 3 single values, 51 in steps of
// 0x10, 6 in steps of 8, 3 singles, 104 in steps of 0x10 and 5 in steps of 8. A run one entry too
// long or short would shift the entries behind it.
TEST(FirmwareCatalogueTest, SeriesSevenTablesExpandTheirRuns)
{
    ASSERT_EQ(J7Regions.size(), 172U);
    ASSERT_EQ(Z7Regions.size(), 172U);
    struct TEntry {
        std::span<const std::int32_t> Table;
        std::size_t Index;
        std::int32_t Value;
    };
    // The first and last entry of every run, and the single values between.
    const std::vector<TEntry> Entries{
        {J7Regions, 0, 0x000B10},   {J7Regions, 2, 0x010530},   {J7Regions, 3, 0x020EEC},
        {J7Regions, 4, 0x020EFC},   {J7Regions, 53, 0x02120C},  {J7Regions, 54, 0x021214},
        {J7Regions, 59, 0x02123C},  {J7Regions, 60, 0x24A718},  {J7Regions, 62, 0x256E28},
        {J7Regions, 63, 0x339510},  {J7Regions, 166, 0x339B80}, {J7Regions, 167, 0x339B88},
        {J7Regions, 171, 0x339BA8}, {Z7Regions, 0, 0x000514},   {Z7Regions, 2, 0x01057C},
        {Z7Regions, 3, 0x0204D0},   {Z7Regions, 56, 0x020820},  {Z7Regions, 57, 0x020828},
        {Z7Regions, 62, 0x020850},  {Z7Regions, 63, 0x25BC58},  {Z7Regions, 65, 0x26892C},
        {Z7Regions, 66, 0x33D350},  {Z7Regions, 166, 0x33D990}, {Z7Regions, 167, 0x33D998},
        {Z7Regions, 171, 0x33D9B8},
    };
    for (const TEntry& Entry : Entries)
        EXPECT_EQ(Entry.Table[Entry.Index], Entry.Value)
            << (Entry.Table.data() == J7Regions.data() ? "J7" : "Z7") << " entry " << Entry.Index;
}

// Appends From, From + Step, ... up to and including To: counted out by a plain
// loop here rather than by the catalogue's own helper.
void AppendRun(std::vector<std::int32_t>& Table, std::int32_t From, std::int32_t To, std::int32_t Step)
{
    // To is included, so 0x021214 to 0x02123C in steps of 8 gives 6 entries. Step must be positive
    // for the loop to advance towards To.
    for (std::int32_t End = From; End <= To; End += Step)
        Table.push_back(End);
}

// Every entry of every table: a wrong entry that keeps the record count is
// invisible to the round-trip tests, which lay out their files from these tables.
TEST(FirmwareCatalogueTest, EveryRegionEntryIsTheManufacturers)
{
    // std::span has no operator==, so the tables are copied into vectors for comparing.
    const auto AsVector = [](std::span<const std::int32_t> Table) {
        return std::vector<std::int32_t>(Table.begin(), Table.end());
    };
    EXPECT_EQ(AsVector(J5Regions), (std::vector<std::int32_t>{0x000BAC, 0x0104BC, 0x0104C0, 0x0105F0,
                                                               0x26E798, 0x26E7FC, 0x27A078, 0x376598}));
    EXPECT_EQ(AsVector(J6Regions), (std::vector<std::int32_t>{0x000BAC, 0x0104D4, 0x0104D8, 0x010608,
                                                               0x270954, 0x2709B8, 0x365310}));
    EXPECT_EQ(AsVector(Z5Regions), (std::vector<std::int32_t>{0x32E468, 0x3300E4, 0x35E03C}));

    std::vector<std::int32_t> J7{0x000B10, 0x01052C, 0x010530};
    AppendRun(J7, 0x020EEC, 0x02120C, 0x10);
    AppendRun(J7, 0x021214, 0x02123C, 0x8);
    J7.insert(J7.end(), {0x24A718, 0x24A77C, 0x256E28});
    AppendRun(J7, 0x339510, 0x339B80, 0x10);
    AppendRun(J7, 0x339B88, 0x339BA8, 0x8);

    std::vector<std::int32_t> Z7{0x000514, 0x010578, 0x01057C};
    AppendRun(Z7, 0x0204D0, 0x020820, 0x10);
    AppendRun(Z7, 0x020828, 0x020850, 0x8);
    Z7.insert(Z7.end(), {0x25BC58, 0x25BCBC, 0x26892C});
    AppendRun(Z7, 0x33D350, 0x33D990, 0x10);
    AppendRun(Z7, 0x33D998, 0x33D9B8, 0x8);

    // Checks the lists built here first, so that a wrong run in the test is not taken for a wrong
    // table.
    ASSERT_EQ(J7.size(), 172U);
    ASSERT_EQ(Z7.size(), 172U);
    EXPECT_EQ(AsVector(J7Regions), J7);
    EXPECT_EQ(AsVector(Z7Regions), Z7);
}

// Comparing data() asks for the very table and not an equal copy. Unknown and full flash have no
// regions, which an empty span tells the caller.
TEST(FirmwareCatalogueTest, RegionsOfNamesEachKindsTable)
{
    EXPECT_EQ(RegionsOf(fkJ5).data(), J5Regions.data());
    EXPECT_EQ(RegionsOf(fkJ6).data(), J6Regions.data());
    EXPECT_EQ(RegionsOf(fkJ7).data(), J7Regions.data());
    EXPECT_EQ(RegionsOf(fkZ7).data(), Z7Regions.data());
    EXPECT_EQ(RegionsOf(fkZ5).data(), Z5Regions.data());
    EXPECT_EQ((std::vector<std::int32_t>(Z5Regions.begin(), Z5Regions.end())),
              (std::vector<std::int32_t>{0x32E468, 0x3300E4, 0x35E03C}));
    EXPECT_TRUE(RegionsOf(fkUnknown).empty());
    EXPECT_TRUE(RegionsOf(fkFullFlash).empty());
}

// Kind 0 and full flash are included: they have no region table but still need a style when the
// format is ignored.
TEST(FirmwareCatalogueTest, OnlyZ5IsWrittenInS2Style)
{
    for (int Kind = 0; Kind < FirmwareKindCount; ++Kind)
        EXPECT_EQ(IsS3Style(static_cast<TFirmwareKind>(Kind)), Kind != fkZ5) << Kind;
}

class DetectFirmwareKindTest : public ::testing::Test {
protected:
    // A file of Size bytes; sparse, so even the large ones cost nothing.
    std::string FileOfSize(std::int32_t Size)
    {
        // The size is part of the name, so files of different sizes can exist side by side in one
        // test.
        const std::string Name = FDirectory / ("size-" + std::to_string(Size));
        WriteWholeFile(Name, "");
        std::filesystem::resize_file(Name, static_cast<std::uintmax_t>(Size));
        return Name;
    }

    TTempDirectory FDirectory;
};

TEST_F(DetectFirmwareKindTest, RecognisesEachKindByExactSizeInItsDirectionOnly)
{
    // Starts at 1 because kind 0 is fkUnknown, the answer when nothing matches.
    for (int Kind = 1; Kind < FirmwareKindCount; ++Kind) {
        const auto Expected = static_cast<TFirmwareKind>(Kind);
        SCOPED_TRACE(FirmwareNames[Expected]);
        const std::string SRecords = FileOfSize(SRESizes[Expected]);
        const std::string Binary = FileOfSize(BINSizes[Expected]);
        EXPECT_EQ(DetectFirmwareKind(SRecords, DirectionSreToBin), Expected);
        // A kind's S-record size must not match a binary size, or a file chosen for the wrong
        // direction would be taken for firmware.
        EXPECT_EQ(DetectFirmwareKind(SRecords, DirectionBinToSre), fkUnknown);
        EXPECT_EQ(DetectFirmwareKind(Binary, DirectionBinToSre), Expected);
        EXPECT_EQ(DetectFirmwareKind(Binary, DirectionSreToBin), fkUnknown);
        // Any direction other than 0 uses the binary sizes.
        EXPECT_EQ(DetectFirmwareKind(Binary, 7), Expected);
    }
}

TEST_F(DetectFirmwareKindTest, NearMissesAndEmptyFilesAreUnknown)
{
    // One byte more or less is already no match, and an empty file is no kind either.
    for (const std::int32_t Size : {0, BINSizes[fkJ5] - 1, BINSizes[fkJ5] + 1, SRESizes[fkZ5] - 1,
                                    SRESizes[fkFullFlash] + 1, BINSizes[fkFullFlash] + 4}) {
        const std::string Name = FileOfSize(Size);
        EXPECT_EQ(DetectFirmwareKind(Name, DirectionSreToBin), fkUnknown) << Size;
        EXPECT_EQ(DetectFirmwareKind(Name, DirectionBinToSre), fkUnknown) << Size;
    }
}

TEST_F(DetectFirmwareKindTest, ProbesTheSizeAnewForEveryKindTried)
{
    const std::string Name = FileOfSize(BINSizes[fkJ6]);
    int Opens = 0;
    const TFileFaultScope CountOpens([&](TFileOp Op, const std::string& FileName, std::int64_t) {
        Opens += Op == TFileOp::Open && FileName == Name ? 1 : 0;
        return 0;
    });
    // J6 is kind 2 and the search ends at the first match, so later kinds cost no opening.
    EXPECT_EQ(DetectFirmwareKind(Name, DirectionBinToSre), fkJ6);
    EXPECT_EQ(Opens, 3);  // kinds 0, 1 and 2
    Opens = 0;
    // Without a match every kind is tried, with one opening for each.
    EXPECT_EQ(DetectFirmwareKind(Name, DirectionSreToBin), fkUnknown);
    EXPECT_EQ(Opens, FirmwareKindCount);
}

TEST_F(DetectFirmwareKindTest, AFileThatCannotBeOpenedIsReported)
{
    const std::string Missing = FDirectory / "missing.bin";
    try {
        DetectFirmwareKind(Missing, DirectionBinToSre);
        FAIL() << "no failure";
    } catch (const EFailure& Raised) {
        EXPECT_STREQ(Raised.what(), "File not found.");
        EXPECT_EQ(Raised.Failure().FileName, Missing);
    }
}

}  // namespace
