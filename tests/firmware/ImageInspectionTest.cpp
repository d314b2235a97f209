// Reading firmware files for inspection: form by content, record counts and
// covered ranges, and where two images differ.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FirmwareTestSupport.h"
#include "ImageInspection.h"
#include "TestFiles.h"

namespace {

using TRanges = std::vector<TByteRange>;

// Text of Size bytes: Start, then comment lines.
std::string PaddedText(const std::string& Start, std::size_t Size)
{
    std::string Text = Start;
    while (Text.size() + 80 < Size)
        Text += "# " + std::string(76, '-') + "\r\n";
    return Text + "#" + std::string(Size - Text.size() - 3, '-') + "\r\n";
}

TEST(ImageInspectionTest, TellsTheFormAsTheConverterWouldTreatTheBytes)
{
    const TTempDirectory Folder;
    const auto J5Binary = [](const std::string& Start) {
        return (Start + RandomImage(BINSizes[fkJ5])).substr(0, static_cast<std::size_t>(BINSizes[fkJ5]));
    };
    const struct {
        std::string Text;
        TFileForm Form;
    } Cases[] = {
        {"S00600004844521B\r\n", TFileForm::SRecord},
        {"\r\n \t\n\ns30500000000FA\n", TFileForm::SRecord},
        {std::string(5000, '\n') + "S7", TFileForm::SRecord},
        {"\xEF\xBB\xBF# made by hand\r\n; 2024-06-07\r\nS30500000000FA\r\n", TFileForm::SRecord},
        {"  S30500000000FA\n", TFileForm::Binary},  // not at the start of its line: skipped
        {"# S30500000000FA\n", TFileForm::Binary},
        {std::string("\0S", 2), TFileForm::Binary},
        {"S3\x01\x02\n", TFileForm::Binary},
        {"", TFileForm::Binary},
        {J5Binary("S"), TFileForm::Binary},
        // Text that sre2bin refuses: of a binary image's size a binary, one
        // byte shorter damaged S-record text.
        {J5Binary("SEMC firmware\n"), TFileForm::Binary},
        {J5Binary("SEMC firmware\n").substr(0, static_cast<std::size_t>(BINSizes[fkJ5]) - 1), TFileForm::SRecord},
        {PaddedText("S30500000000FA\r\n", static_cast<std::size_t>(BINSizes[fkJ5])), TFileForm::SRecord},
    };
    for (const auto& Case : Cases) {
        WriteWholeFile(Folder / "file", Case.Text);
        EXPECT_EQ(LoadImage(Folder / "file", {}).Form, Case.Form) << Case.Text.substr(0, 20);
        const TFileForm Other = Case.Form == TFileForm::SRecord ? TFileForm::Binary : TFileForm::SRecord;
        EXPECT_EQ(LoadImage(Folder / "file", {std::nullopt, Other}).Form, Other);
    }
}

TEST(ImageInspectionTest, CountsRecordsAndMergesTheRangesTheyStoreAndCover)
{
    const TTempDirectory Folder;
    // Out of file order: 4 bytes at 4, 4 at 0, 4 at 8 (touching both), the
    // last ending highest, so that the image keeps them all; an S2 record at
    // 0x0C stores its checksum behind its 4 data bytes, where it stays; an S0
    // with count 3 is counted but stores nothing.
    WriteWholeFile(Folder / "in.sre",
                   "S0030000FC\r\nS3090000000401020304E8\r\nS3090000000001020304EC\r\n"
                   "S3090000000801020304E4\r\nS20841000C01020304A0\r\nS70500000000FA\r\n");
    const TFirmwareImage Image = LoadImage(Folder / "in.sre", {fkZ5, std::nullopt});
    ASSERT_FALSE(Image.Fault);
    EXPECT_EQ(Image.RecordCounts, (std::array<std::int64_t, 5>{1, 1, 3, 1, 0}));
    EXPECT_EQ(Image.Ranges, (TRanges{{0, 17}}));
    EXPECT_EQ(Image.Covered, (TRanges{{0, 16}}));
    EXPECT_EQ(Image.LeftChecksums, (std::vector<TLeftChecksum>{{0x10, 5}}));
    EXPECT_TRUE(Image.Contradictions.empty());
}

// An S2 record at Offset with Data (hex), its checksum right.
std::string S2At(std::int32_t Offset, const std::string& Data)
{
    char Head[16];
    std::snprintf(Head, sizeof Head, "S2%02X%06X", static_cast<unsigned>(Data.size() / 2 + 4),
                  static_cast<unsigned>(0x410000 + Offset));
    return WithChecksum(Head + Data) + "\r\n";
}

// The last store to a byte decides, as in the loader's buffer: an S2
// record's checksum byte stays where no later record stores data.
TEST(ImageInspectionTest, WorksOutWhatEachByteHoldsInLoadOrder)
{
    const TTempDirectory Folder;
    const struct {
        const char* Name;
        std::string Text;
        TRanges Covered;
        std::vector<TLeftChecksum> Left;
        std::vector<TContradiction> Contradictions;
    } Cases[] = {
        {"ascending", S2At(0, "01020304") + S2At(4, "05060708"), {{0, 8}}, {{8, 2}}, {}},
        {"swapped", S2At(4, "05060708") + S2At(0, "01020304"), {{0, 4}, {5, 3}}, {{4, 2}, {8, 1}}, {}},
        {"a checksum replaced out of order", S2At(0, "01020304") + S2At(8, "090A") + S2At(4, "05060708"),
         {{0, 8}, {9, 1}}, {{8, 3}, {10, 2}}, {}},
        {"repeated with the same data", S2At(0, "01020304") + S2At(0, "01020304"), {{0, 4}}, {{4, 2}}, {}},
        {"repeated with other data", S2At(0, "01020304") + S2At(2, "F30405") + S2At(0, "0102F3F4"),
         {{0, 4}},
         {{4, 3}, {5, 2}},
         {{2, 1, 1, 2, 0x03, 0xF3}, {3, 1, 2, 3, 0x04, 0xF4}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        WriteWholeFile(Folder / "in.sre", Case.Text);
        const TFirmwareImage Image = LoadImage(Folder / "in.sre", {fkZ5, std::nullopt});
        ASSERT_FALSE(Image.Fault) << Image.Fault->Reason;
        EXPECT_EQ(Image.Covered, Case.Covered);
        EXPECT_EQ(Image.LeftChecksums, Case.Left);
        EXPECT_EQ(Image.Contradictions, Case.Contradictions);
    }
}

TEST(ImageInspectionTest, FindsTheBytesOfTheKindsLayoutThatNoRecordHolds)
{
    const TTempDirectory Folder;
    const struct {
        std::string Text;
        TFirmwareKind Kind;
        std::optional<TRanges> Missing;
    } Cases[] = {
        // J5: [0, 0xBAC) and [0x10000, 0x376598); the records hold 0x10 to 0x1F
        // and 0x10000 on to the end, the bytes between the regions do not count.
        {"S31500000010000102030405060708090A0B0C0D0E0F62\r\n"
         "S3150000FFF0000102030405060708090A0B0C0D0E0F83\r\n"
         "S3090037659400000000C6\r\n",
         fkJ5,
         TRanges{{0, 0x10}, {0x20, 0xBAC - 0x20}, {0x10000, 0x376594 - 0x10000}}},
        // Z5: an S2 record's checksum byte behind its data holds no firmware byte.
        {"S20841000001020304AC\r\n", fkZ5, TRanges{{4, 0x32E468 - 4}, {0x330000, 0x90}, {0x3300E0, 4},
                                                   {0x330100, 0x2DF3C}, {0x360000, 0x8918}}},
        {"S20841000001020304AC\r\n", fkUnknown, std::nullopt},
    };
    for (const auto& Case : Cases) {
        WriteWholeFile(Folder / "in.sre", Case.Text);
        const TImageReport Report = InspectFile(Folder / "in.sre", {Case.Kind, std::nullopt});
        ASSERT_FALSE(Report.Image.Fault) << Report.Image.Fault->Message;
        EXPECT_EQ(Report.Missing, Case.Missing) << Case.Text;
    }
}

TEST(ImageInspectionTest, ReturnsTheFirstFaultWithItsLine)
{
    const TTempDirectory Folder;
    const struct {
        std::string Text;
        TFault Fault;
    } Cases[] = {
        {"S00600004844521B\r\nS3090000000001020304E7\r\n", {2, "Check sum error.", ""}},
        {"S30900000000010203\r\n", {1, "Check sum error.", "the line is shorter than its count says"}},
        // S2 records are taken whatever their checksum: the first wrong line is named.
        {"S2084100000102030400\r\nS2084100040102030400\r\nS3090000000001020304E7\r\n", {1, "Check sum error.", ""}},
        {"\r\nS1030000FC\r\n", {2, "Invalid S-Record format.", ""}},
        {"S30500500000AA\r\n", {1, "Out of memory.", "the record at 0x00500000 does not fit in the image of 4194304 bytes"}},
    };
    for (const auto& Case : Cases) {
        WriteWholeFile(Folder / "in.sre", Case.Text);
        EXPECT_EQ(LoadImage(Folder / "in.sre", {}).FirstFault(), Case.Fault) << Case.Text;
    }
    const TFirmwareImage Missing = LoadImage(Folder / "missing", {});
    EXPECT_EQ(Missing.Fault, (TFault{0, "File not found.", "No such file or directory"}));
    EXPECT_FALSE(Missing.Form);
}

TEST(ImageInspectionTest, FindsTheRunsOfDifferingBytesAndTheTail)
{
    using TBytes = std::vector<std::uint8_t>;
    const struct {
        TBytes First;
        TBytes Second;
        TRanges Ranges;
    } Cases[] = {
        {{1, 2, 3}, {1, 2, 3}, {}},
        {{1, 2, 3, 4}, {1, 9, 9, 4}, {{1, 2}}},
        {{1, 2, 3, 4}, {9, 2, 3, 9}, {{0, 1}, {3, 1}}},
        {{1, 2, 3, 4, 5}, {1, 9}, {{1, 1}, {2, 3}}},
        {{}, {7, 7}, {{0, 2}}},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DifferingRanges(Case.First, Case.Second), Case.Ranges);
}

}  // namespace
