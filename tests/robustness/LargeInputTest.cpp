// A file of hundreds of megabytes loads in memory that does not grow with it:
// the loader reads in blocks and never holds the whole file.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RobustnessTestSupport.h"
#include "SRecord.h"

namespace {

#ifndef TARNWICK_LARGE_INPUT_MIB
#define TARNWICK_LARGE_INPUT_MIB 256
#endif
constexpr std::size_t LargeInputSize = std::size_t{TARNWICK_LARGE_INPUT_MIB} << 20;

// Far below the file's size, far above one read block and what the sanitizers add.
constexpr std::int64_t PeakGrowthCeilingKiB = 16 * 1024;

// Lines that do not start with S, in whole lines up to Size bytes, then one
// record that proves the loader read to the end.
void WriteLargeInput(const std::string& FileName, std::size_t Size)
{
    const std::string Line = "; no record here, only a line to skip over, 64 characters long\r\n";
    std::string Block;
    while (Block.size() + Line.size() <= (std::size_t{1} << 20))
        Block += Line;

    std::FILE* File = std::fopen(FileName.c_str(), "wb");
    ASSERT_NE(File, nullptr);
    for (std::size_t Written = 0; Written < Size; Written += Block.size())
        ASSERT_EQ(std::fwrite(Block.data(), 1, Block.size(), File), Block.size());
    const std::string Last = "S30900001000AABBCCDDD8\r\n";
    ASSERT_EQ(std::fwrite(Last.data(), 1, Last.size(), File), Last.size());
    ASSERT_EQ(std::fclose(File), 0);
}

TEST(LargeInputTest, HundredsOfMegabytesOfSkippedLinesLoadInFixedMemory)
{
    TTempDirectory Dir;
    const std::string FileName = Dir / "large.sre";
    WriteLargeInput(FileName, LargeInputSize);
    std::vector<std::uint8_t> Buffer(static_cast<std::size_t>(ImageBufferSize), 0xFF);
    TSRecord Record;
    int ProgressEvents = 0;
    Record.OnProgress = [&](TSRecord*, std::int32_t) { ++ProgressEvents; };

    // Where the kernel cannot start a new peak, the peak so far is the baseline.
    const std::int64_t BaselineKiB =
        ResetPeakMemory() ? ProcessStatusKiB("VmRSS") : ProcessStatusKiB("VmHWM");
    const std::int32_t Extent = Record.ReadSREFile(FileName, Buffer.data(), ImageBufferSize, false);
    const std::int64_t GrowthKiB = ProcessStatusKiB("VmHWM") - BaselineKiB;

    EXPECT_EQ(Extent, 0x1004);
    EXPECT_EQ(ProgressEvents, 1);
    EXPECT_LT(GrowthKiB, PeakGrowthCeilingKiB) << "peak memory grew with the file";
}

}  // namespace
