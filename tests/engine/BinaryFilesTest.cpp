// Binary images: sizes, reads into the buffer, writes from it.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <limits>

#include "EngineTestSupport.h"
#include "FileAccess.h"
#include "InOutError.h"
#include "SRecord.h"

namespace {

class BinaryFiles : public testing::Test {
protected:
    // Open fails for this one name, as for a file that cannot be opened for writing.
    TFileFaultScope RefuseOpening(const std::string& Refused)
    {
        return TFileFaultScope([Refused](TFileOp Op, const std::string& Name, std::int64_t) {
            return Op == TFileOp::Open && Name == Refused ? EACCES : 0;
        });
    }

    TTempDirectory Folder;
    const std::string FileName = Folder / "image.bin";
    TSRecord Record;
};

TEST_F(BinaryFiles, FileSizeOfReportsTheLength)
{
    for (const std::size_t Length : {0u, 1u, 3630488u}) {
        WriteWholeFile(FileName, std::string(Length, 'x'));
        EXPECT_EQ(Record.FileSizeOf(FileName), static_cast<std::int32_t>(Length));
    }
}

TEST_F(BinaryFiles, FileSizeOfReportsTheLargestCountFromTwoGibibytesOn)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    for (const std::int64_t Length : {kMax, kMax + 1, kMax + 6}) {
        WriteWholeFile(FileName, "");
        std::filesystem::resize_file(FileName, static_cast<std::uintmax_t>(Length));  // sparse
        EXPECT_EQ(Record.FileSizeOf(FileName), kMax) << Length;
    }
}

TEST_F(BinaryFiles, ReadBinFileReadsTheFileAndLeavesTheRestOfTheBuffer)
{
    const TBytes Image = RandomBytes(100);
    WriteWholeFile(FileName, Image);
    for (const std::int32_t Count : {100, 150}) {
        TBytes Buffer(160, 0xFF);
        EXPECT_EQ(Record.ReadBinFile(FileName, Buffer.data(), Count), 100) << Count;
        TBytes Expected(160, 0xFF);
        std::copy(Image.begin(), Image.end(), Expected.begin());
        EXPECT_EQ(Buffer, Expected) << Count;
    }
}

// Nothing of a longer file is dropped without a word.
TEST_F(BinaryFiles, ReadBinFileRefusesAFileLongerThanCount)
{
    WriteWholeFile(FileName, RandomBytes(100));
    for (const std::int32_t Count : {99, 0}) {
        TBytes Buffer(160, 0xFF);
        EXPECT_EQ(AbortMessages([&] { Record.ReadBinFile(FileName, Buffer.data(), Count); }),
                  TMessages{"File too large."})
            << Count;
        EXPECT_EQ(Buffer, TBytes(160, 0xFF)) << Count;
    }
}

TEST_F(BinaryFiles, ReadBinFileOfAnEmptyFileReadsNothing)
{
    WriteWholeFile(FileName, "");
    TBytes Buffer(16, 0xFF);
    EXPECT_EQ(Record.ReadBinFile(FileName, Buffer.data(), 16), 0);
    EXPECT_EQ(Buffer, TBytes(16, 0xFF));
}

TEST_F(BinaryFiles, WriteBinFileReplacesTheFileWithExactlyCountBytes)
{
    const TBytes Image = RandomBytes(100);
    for (const std::int32_t Count : {100, 7, 0}) {
        WriteWholeFile(FileName, std::string(300, 'x'));
        Record.WriteBinFile(FileName, Image.data(), Count);
        EXPECT_EQ(ReadWholeBinary(FileName), TBytes(Image.begin(), Image.begin() + Count)) << Count;
    }
}

TEST_F(BinaryFiles, MissingFilesAreNotFound)
{
    TBytes Buffer(16, 0xFF);
    const std::string Missing = Folder / "missing.bin";
    const std::string NoFolder = Folder / "no-folder/out.bin";
    EXPECT_EQ(AbortMessages([&] { Record.FileSizeOf(Missing); }), TMessages{"File not found."});
    EXPECT_EQ(AbortMessages([&] { Record.ReadBinFile(Missing, Buffer.data(), 16); }), TMessages{"File not found."});
    EXPECT_EQ(AbortMessages([&] { Record.WriteBinFile(NoFolder, Buffer.data(), 16); }),
              TMessages{"File not found."});
    EXPECT_FALSE(std::filesystem::exists(Missing));
    EXPECT_FALSE(std::filesystem::exists(NoFolder));
    EXPECT_EQ(Buffer, TBytes(16, 0xFF));
}

TEST_F(BinaryFiles, AFileThatCannotBeOpenedIsNotFoundAndKeepsItsContents)
{
    WriteWholeFile(FileName, "kept");
    const auto DescriptorsBefore = OpenDescriptorCount();
    TBytes Buffer(16, 0xFF);
    {
        const auto Fault = RefuseOpening(FileName);
        EXPECT_EQ(AbortMessages([&] { Record.FileSizeOf(FileName); }), TMessages{"File not found."});
        EXPECT_EQ(AbortMessages([&] { Record.ReadBinFile(FileName, Buffer.data(), 16); }),
                  TMessages{"File not found."});
        EXPECT_EQ(AbortMessages([&] { Record.WriteBinFile(FileName, Buffer.data(), 16); }),
                  TMessages{"File not found."});
    }
    EXPECT_EQ(ReadWholeFile(FileName), "kept");
    EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore);
    EXPECT_EQ(Record.FileSizeOf(FileName), 4);  // works again
}

TEST_F(BinaryFiles, PassesTransferFailuresOnAfterClosingTheFile)
{
    WriteWholeFile(FileName, "contents");
    TBytes Buffer(16, 0xFF);
    const auto DescriptorsBefore = OpenDescriptorCount();
    const struct {
        TFileOp Failing;
        int Error;
        std::function<void()> Action;
    } Cases[] = {
        {TFileOp::Read, EIO, [&] { Record.ReadBinFile(FileName, Buffer.data(), 16); }},
        {TFileOp::Write, ENOSPC, [&] { Record.WriteBinFile(FileName, Buffer.data(), 16); }},
        {TFileOp::Close, EIO, [&] { Record.WriteBinFile(FileName, Buffer.data(), 16); }},
    };
    for (const auto& Case : Cases) {
        const TFileFaultScope Fault([&](TFileOp Op, const std::string&, std::int64_t) {
            return Op == Case.Failing ? Case.Error : 0;
        });
        try {
            Case.Action();
            ADD_FAILURE() << "no EInOutError";
        } catch (const EInOutError& Error) {
            EXPECT_EQ(Error.ErrorCode, Case.Error);
        }
        EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore);
    }
}

}  // namespace
