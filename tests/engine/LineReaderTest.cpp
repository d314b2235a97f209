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

TEST(LineReader, AnEmptyFileHasNoLines)
{
    TTempDirectory Folder;
    WriteWholeFile(Folder / "empty.txt", "");
    EXPECT_TRUE(ReadLines(Folder / "empty.txt", 16).empty());
}

}  // namespace
