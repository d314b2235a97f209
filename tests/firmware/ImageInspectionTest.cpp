// Reading firmware files for inspection: form by content, record counts and
// covered ranges, and where two images differ.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ImageInspection.h"
#include "TestFiles.h"

namespace {

using TRanges = std::vector<TByteRange>;

TEST(ImageInspectionTest, TellsTheFormByTheFirstLineThatIsNotBlank)
{
    const TTempDirectory Folder;
    const struct {
        std::string Text;
        TFileForm Form;
    } Cases[] = {
        {"S00600004844521B\r\n", TFileForm::SRecord},
        {"\r\n \t\n\ns30500000000FA\n", TFileForm::SRecord},
        {std::string(5000, '\n') + "S7", TFileForm::SRecord},  // beyond the first block read
        {"  S30500000000FA\n", TFileForm::Binary},             // not at the start of its line
        {"# S30500000000FA\n", TFileForm::Binary},
        {std::string("\0S", 2), TFileForm::Binary},
        {"", TFileForm::Binary},
    };
    for (const auto& Case : Cases) {
        WriteWholeFile(Folder / "file", Case.Text);
        EXPECT_EQ(FormOf(Folder / "file"), Case.Form) << Case.Text.substr(0, 20);
    }
}

TEST(ImageInspectionTest, CountsRecordsAndMergesTheRangesTheyStoreInto)
{
    const TTempDirectory Folder;
    // Out of file order: 4 bytes at 8, 4 at 0, 4 at 4 (touching both); an S2
    // record at 0x20 stores its checksum behind its 4 data bytes; an S0 with
    // count 3 is counted but stores nothing.
    WriteWholeFile(Folder / "in.sre",
                   "S0030000FC\r\nS3090000000801020304E4\r\nS3090000000001020304EC\r\n"
                   "S3090000000401020304E8\r\nS208410020010203048C\r\nS70500000000FA\r\n");
    const TFirmwareImage Image = LoadImage(Folder / "in.sre", fkZ5);
    ASSERT_FALSE(Image.Fault);
    EXPECT_EQ(Image.RecordCounts, (std::array<std::int64_t, 5>{1, 1, 3, 1, 0}));
    EXPECT_EQ(Image.Ranges, (TRanges{{0, 12}, {0x20, 5}}));
}

TEST(ImageInspectionTest, ReturnsTheFirstFaultWithItsLine)
{
    const TTempDirectory Folder;
    const struct {
        std::string Text;
        TFault Fault;
    } Cases[] = {
        {"S00600004844521B\r\nS3090000000001020304E7\r\n", {2, "Check sum error."}},
        {"\r\nS1030000FC\r\n", {2, "Invalid S-Record format."}},
        {"S30500500000AA\r\n", {1, "Out of memory."}},
    };
    for (const auto& Case : Cases) {
        WriteWholeFile(Folder / "in.sre", Case.Text);
        EXPECT_EQ(LoadImage(Folder / "in.sre", std::nullopt).Fault, Case.Fault) << Case.Text;
    }
    const TFirmwareImage Missing = LoadImage(Folder / "missing", std::nullopt);
    EXPECT_EQ(Missing.Fault, (TFault{0, "File not found."}));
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
