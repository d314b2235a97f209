// Splitting a file into lines across block ends: every block size gives the
// same lines.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileAccess.h"
#include "LineReader.h"

namespace {

std::vector<std::string> ReadLines(const std::string& FileName, std::size_t BlockSize)
{
    TFile File;
    EXPECT_TRUE(File.Open(FileName, TFileMode::ReadOnly));
    TLineReader Reader(File, BlockSize);
    std::vector<std::string> Lines;
    for (std::string_view Line; Reader.Next(Line);)
        Lines.emplace_back(Line);
    return Lines;
}

TEST(LineReader, SplitsAtLineFeedsWhateverTheBlockSize)
{
    const std::string Long(1500, 'x');
    const std::string Text = "S1\r\nS2\nS3\rS4\n\r\n\n\r\r\n" + Long + "\r\n" + Long + "\n" + "last\r";
    const std::vector<std::string> Expected = {
        "S1", "S2", "S3\rS4", "", "", "\r",          // a CR alone ends no line
        Long.substr(0, TLineReader::kKeptLineLength),  // long lines keep their start
        Long.substr(0, TLineReader::kKeptLineLength),
        "last\r",                                      // no LF: the CR stays
    };
    TTempDirectory Folder;
    WriteWholeFile(Folder / "lines.txt", Text);
    for (const std::size_t BlockSize : std::initializer_list<std::size_t>{1u, 2u, 3u, 4u, 5u, 7u, 64u, 1023u, 1024u, 1025u, 1502u, 65536u})
        EXPECT_EQ(ReadLines(Folder / "lines.txt", BlockSize), Expected) << "block of " << BlockSize;
}

TEST(LineReader, KeepsACarriageReturnOnlyBeforeTheLineFeed)
{
    // A line of exactly the kept length plus its CR, split across blocks.
    const std::string Kept(TLineReader::kKeptLineLength, 'y');
    TTempDirectory Folder;
    WriteWholeFile(Folder / "lines.txt", Kept + "\r\nend\n");
    for (const std::size_t BlockSize : std::initializer_list<std::size_t>{3u, 1000u, 1024u, 1025u, 1026u})
        EXPECT_EQ(ReadLines(Folder / "lines.txt", BlockSize), (std::vector<std::string>{Kept, "end"}))
            << "block of " << BlockSize;
}

// Lines taken whole from the unread rest of a block, as the loader's
// shortcut takes them, interleave with Next: each line comes once, in order.
TEST(LineReader, LinesTakenInPlaceFromABlockComeOnceAndInOrder)
{
    std::string Text;
    std::vector<std::string> Expected;
    for (int Index = 0; Index < 60; ++Index) {
        Expected.push_back(std::string(static_cast<std::size_t>(Index % 13), 'a' + static_cast<char>(Index % 26)));
        Text += Expected.back() + (Index % 3 == 0 ? "\r\n" : "\n");
    }
    TTempDirectory Folder;
    WriteWholeFile(Folder / "lines.txt", Text);
    for (const std::size_t BlockSize : std::initializer_list<std::size_t>{1u, 5u, 16u, 17u, 100u, 4096u}) {
        TFile File;
        ASSERT_TRUE(File.Open(Folder / "lines.txt", TFileMode::ReadOnly));
        TLineReader Reader(File, BlockSize);
        std::vector<std::string> Lines;
        for (std::string_view Line; Reader.Next(Line);) {
            Lines.emplace_back(Line);
            // Every other line of the block's rest, up to its LF, in place.
            const std::string_view Rest = Reader.Unread();
            const std::size_t LineFeed = Rest.find('\n');
            if (Lines.size() % 2 == 1 && LineFeed != std::string_view::npos) {
                std::string_view Taken = Rest.substr(0, LineFeed);
                if (!Taken.empty() && Taken.back() == '\r')
                    Taken.remove_suffix(1);
                Lines.emplace_back(Taken);
                Reader.Skip(LineFeed + 1);
            }
        }
        EXPECT_EQ(Lines, Expected) << "block of " << BlockSize;
    }
}

TEST(LineReader, AnEmptyFileHasNoLines)
{
    TTempDirectory Folder;
    WriteWholeFile(Folder / "empty.txt", "");
    EXPECT_TRUE(ReadLines(Folder / "empty.txt", 16).empty());
}

}  // namespace
