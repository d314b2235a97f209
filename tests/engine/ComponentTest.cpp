// The component itself: initial state and the two word helpers.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "SRecord.h"

TEST(Component, StartsWithEmptyPropertiesAndNoEvents)
{
    const TSRecord Record;
    EXPECT_EQ(Record.SRecordName(), "");
    EXPECT_EQ(Record.StartAddress(), 0);
    EXPECT_EQ(Record.CurrentLine(), 0);
    EXPECT_FALSE(Record.OnProgress);
    EXPECT_FALSE(Record.OnOutOfMemory);
    EXPECT_FALSE(Record.OnCheckSumError);
}

TEST(RoundUpTo4, RoundsToTheNextMultipleOfFour)
{
    const std::pair<std::uint32_t, std::uint32_t> Cases[] = {
        {0, 0}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 8},
        {3781159, 3781160}, {0xFFFFFFFC, 0xFFFFFFFC}, {0xFFFFFFFD, 0},  // computed without sign
    };
    for (const auto& [Value, Expected] : Cases)
        EXPECT_EQ(TSRecord::RoundUpTo4(Value), Expected) << Value;
}

TEST(SwapWords, ReversesEveryWordAndIsItsOwnInverse)
{
    const TBytes Original{1, 2, 3, 4, 5, 6, 7, 8};
    TBytes Bytes = Original;
    TSRecord::SwapWords(Bytes.data(), 8);
    EXPECT_EQ(Bytes, (TBytes{4, 3, 2, 1, 8, 7, 6, 5}));
    TSRecord::SwapWords(Bytes.data(), 8);
    EXPECT_EQ(Bytes, Original);
}

TEST(SwapWords, LongBufferReversesWordsInBlocksAndSingly)
{
    // Long enough for blocks of four words and then single words: N = 37
    // covers ten words, the last one whole; bytes 40 to 43 stay.
    TBytes Bytes(44);
    for (std::size_t Index = 0; Index < Bytes.size(); ++Index)
        Bytes[Index] = static_cast<std::uint8_t>(Index);
    TSRecord::SwapWords(Bytes.data(), 37);
    for (std::size_t Index = 0; Index < Bytes.size(); ++Index) {
        const std::size_t Expected = Index < 40 ? (Index & ~std::size_t{3}) + 3 - (Index & 3) : Index;
        EXPECT_EQ(Bytes[Index], Expected) << "byte " << Index;
    }
}

TEST(SwapWords, SwapsTheWholeLastWordAndNothingBeyond)
{
    const struct {
        std::int32_t N;
        TBytes Expected;
    } Cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {1, {4, 3, 2, 1, 5, 6, 7, 8, 9}},
        {5, {4, 3, 2, 1, 8, 7, 6, 5, 9}},
        {-4, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& Case : Cases) {
        TBytes Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9};
        TSRecord::SwapWords(Bytes.data(), Case.N);
        EXPECT_EQ(Bytes, Case.Expected) << "N = " << Case.N;
    }
}
