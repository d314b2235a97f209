// TReplacementFile on its own: what it writes takes the output's place only
// when committed, under a name after the output until then, and nothing is
// left beside the output either way, also on a volume that makes no hard
// links (FAT, where Windows keeps the file by a copy; played by the file
// system's test seam).

#include "ReplacementFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FileAccess.h"
#include "TestFiles.h"

namespace {

class ReplacementFileTest : public ::testing::Test {
protected:
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> Names;
        for (const auto& Entry : std::filesystem::directory_iterator(FFolder.Path()))
            Names.push_back(Utf8FromPath(Entry.path().filename()));
        return Names;
    }

    // Writes Text where Replacement says, as the engine would.
    static void WriteInto(const TReplacementFile& Replacement, const std::string& Text)
    {
        TFile File;
        ASSERT_TRUE(File.Open(Replacement.WrittenName(), TFileMode::CreateTruncate));
        File.Write(Text.data(), Text.size());
        File.Close();
    }

    TTempDirectory FFolder;
    const std::string FOutput = FFolder / "out.sre";
};

TEST_F(ReplacementFileTest, ACommittedFileTakesTheOutputsPlaceAndNothingIsLeft)
{
    for (const bool HardLinks : {true, false}) {
        SCOPED_TRACE(HardLinks ? "a volume with hard links" : "a volume without hard links");
        WriteWholeFile(FOutput, "the earlier output");
        const TFileFaultScope Volume([HardLinks](TFileOp Op, const std::string& Name, std::int64_t) {
            return !HardLinks && Op == TFileOp::Open && OpeningMode() == TFileMode::CreateNew && Name.ends_with("~")
                       ? EPERM
                       : 0;
        });
        TReplacementFile Replacement;
        ASSERT_FALSE(Replacement.Prepare(FOutput).has_value());
        EXPECT_TRUE(WritesOutput(Replacement.WrittenName(), FOutput)) << Replacement.WrittenName();
        EXPECT_NE(Replacement.WrittenName(), FOutput);
        WriteInto(Replacement, "the new output");
        Replacement.Commit();
        EXPECT_EQ(ReadWholeFile(FOutput), "the new output");
        EXPECT_EQ(Entries(), std::vector<std::string>{"out.sre"});
    }
}

TEST_F(ReplacementFileTest, AnUncommittedFileGoesAndTheOutputStays)
{
    WriteWholeFile(FOutput, "the earlier output");
    {
        TReplacementFile Replacement;
        ASSERT_FALSE(Replacement.Prepare(FOutput).has_value());
        WriteInto(Replacement, "a conversion that failed");
        EXPECT_EQ(Entries().size(), 2U);
    }
    EXPECT_EQ(ReadWholeFile(FOutput), "the earlier output");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.sre"});
}

}  // namespace
