// Our reading and writing of the format checked by implementations we did not
// write: GNU objcopy and SRecord's srec_cat, in both directions.

#include <gtest/gtest.h>

#include <cstdlib>

#include "EngineTestSupport.h"
#include "SRecord.h"

namespace {

constexpr std::int32_t kImageSize = 0x20000;

bool ToolIsInstalled(const std::string& Tool)
{
    return std::system(("command -v " + Tool + " >/dev/null 2>&1").c_str()) == 0;
}

void RunTool(const std::string& Command)
{
    ASSERT_EQ(std::system((Command + " 2>&1").c_str()), 0) << Command;
}

class Interop : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        const std::string Tool = GetParam() == "objcopy" ? "objcopy" : "srec_cat";
        if (!ToolIsInstalled(Tool))
            GTEST_SKIP() << Tool << " is not installed, or cannot be run from here (under Wine there is no shell)";
    }

    // The tool's binary image of an S-record file; its first byte is the lowest address + Shift.
    TBytes ToolReadsSRecords(const std::string& SreName, std::uint32_t Shift = 0)
    {
        const std::string BinName = Folder / "tool.bin";
        if (GetParam() == "objcopy")
            RunTool("objcopy -I srec -O binary " + SreName + " " + BinName);
        else
            RunTool("srec_cat " + SreName + " -motorola -offset -" + std::to_string(Shift) + " -o " + BinName +
                " -binary");
        return ReadWholeBinary(BinName);
    }

    // The tool's S-record form of a binary image: S3 records of 32 bytes.
    std::string ToolWritesSRecords(const TBytes& Image)
    {
        const std::string BinName = Folder / "image.bin";
        const std::string SreName = Folder / "tool.sre";
        WriteWholeFile(BinName, Image);
        if (GetParam() == "objcopy")
            RunTool("objcopy -I binary -O srec --srec-len=32 --srec-forceS3 " + BinName + " " + SreName);
        else  // without the S5 record count, a kind this system does not read
            RunTool("srec_cat " + BinName + " -binary -o " + SreName +
                " -motorola -address-length=4 -obs 32 -disable=data-count");
        return SreName;
    }

    TTempDirectory Folder;
    const std::string FileName = Folder / "ours.sre";
    TSRecord Record;
};

TEST_P(Interop, ToolReadsOurS3FileAsTheWordSwappedImage)
{
    const TBytes Image = RandomBytes(kImageSize);
    Record.SetSRecordName("HDR");
    Record.WriteHeaderRecord(FileName);
    Record.WriteDataRecords(FileName, Image.data(), 0, kImageSize, true);
    Record.WriteEndRecord32(FileName);
    EXPECT_TRUE(ToolReadsSRecords(FileName) == WordSwapped(Image));
}

TEST_P(Interop, ToolReadsOurS2FileAsTheImage)
{
    // Z5-style: S2 addresses start at 0x410000 plus the range's offset.
    const TBytes Image = RandomBytes(kImageSize);
    Record.SetSRecordName("");
    Record.WriteHeaderRecord(FileName);
    Record.WriteDataRecords(FileName, Image.data(), 0x1000, kImageSize, false);
    Record.WriteEndRecord24(FileName);
    EXPECT_TRUE(ToolReadsSRecords(FileName, 0x411000) == Image);
}

TEST_P(Interop, WeReadTheToolsS3File)
{
    const TBytes Image = RandomBytes(kImageSize);
    const std::string SreName = ToolWritesSRecords(Image);
    TBytes Buffer(kImageSize + 16, 0xFF);
    EXPECT_EQ(Record.ReadSREFile(SreName, Buffer.data(), kImageSize + 16, false), kImageSize);
    Buffer.resize(kImageSize);
    EXPECT_TRUE(Buffer == Image);
}

INSTANTIATE_TEST_SUITE_P(Tools, Interop, testing::Values("objcopy", "srec_cat"),
                         [](const testing::TestParamInfo<std::string>& Info) { return Info.param; });

}  // namespace
