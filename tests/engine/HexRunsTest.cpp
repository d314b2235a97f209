// Runs of digit pairs decoded and bytes encoded many at a time, in each form
// built here (SSE2 and 64-bit words), must agree with doing it one by one.
// The runs sit at the very end of blocks of their exact size, so that the
// sanitizer build sees any read or write past them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "EngineTestSupport.h"
#include "HexRuns.h"

namespace {

struct THexForm {
    const char* Name;
    bool (*Decode)(const char*, std::size_t, std::uint8_t*, unsigned&) noexcept;
    unsigned (*Encode)(const std::uint8_t*, std::size_t, char*, bool) noexcept;
};

std::ostream& operator<<(std::ostream& Stream, const THexForm& Form) { return Stream << Form.Name; }

class HexRunsTest : public testing::TestWithParam<THexForm> {};

std::string DigitsOf(const TBytes& Bytes, const char* Digits = "0123456789ABCDEF")
{
    std::string Text;
    for (const auto Byte : Bytes)
        Text += {Digits[Byte >> 4], Digits[Byte & 0xF]};
    return Text;
}

// Text in a block of exactly its size.
std::unique_ptr<char[]> ExactCopy(const std::string& Text)
{
    auto Copy = std::make_unique<char[]>(Text.size());
    std::copy(Text.begin(), Text.end(), Copy.get());
    return Copy;
}

unsigned Sum(const TBytes& Bytes) { return std::accumulate(Bytes.begin(), Bytes.end(), 0u); }

TEST_P(HexRunsTest, DecodesEveryLengthInEitherCase)
{
    const TBytes Bytes = RandomBytes(HexRuns::kLongestRun);
    for (const char* Digits : {"0123456789ABCDEF", "0123456789abcdef"}) {
        for (std::size_t Pairs = 1; Pairs <= Bytes.size(); ++Pairs) {
            const TBytes Expected(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Pairs));
            const auto Text = ExactCopy(DigitsOf(Expected, Digits));
            TBytes Out(Pairs);
            unsigned OutSum = 0;
            ASSERT_TRUE(GetParam().Decode(Text.get(), Pairs, Out.data(), OutSum)) << Pairs << " pairs";
            EXPECT_EQ(Out, Expected) << Pairs << " pairs";
            EXPECT_EQ(OutSum, Sum(Expected)) << Pairs << " pairs";
        }
    }
}

TEST_P(HexRunsTest, RefusesARunWithANonDigitAnywhere)
{
    const TBytes Bytes = RandomBytes(40);
    // The neighbours of each digit range, and bytes whose low seven bits are digits.
    for (const char Bad : {'/', ':', '@', 'G', '`', 'g', ' ', '\0', '\x10', '\x19', '\xB0', '\xC1', '\xE6', '\xFF'}) {
        for (const std::size_t Pairs : {1u, 3u, 4u, 5u, 8u, 13u, 16u, 21u, 38u, 40u}) {
            for (std::size_t At = 0; At < 2 * Pairs; ++At) {
                std::string Text = DigitsOf(TBytes(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Pairs)));
                Text[At] = Bad;
                TBytes Out(Pairs);
                unsigned OutSum = 0;
                EXPECT_FALSE(GetParam().Decode(ExactCopy(Text).get(), Pairs, Out.data(), OutSum))
                    << "character " << int(Bad) << " at " << At << " of " << Pairs << " pairs";
            }
        }
    }
}

TEST_P(HexRunsTest, EncodesEveryLengthWithAndWithoutWordReversal)
{
    const TBytes Bytes = RandomBytes(70);
    for (std::size_t Count = 0; Count <= Bytes.size(); ++Count) {
        const TBytes Range(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Count));
        // Whole words reversed, a trailing group of 1 to 3 reversed among itself.
        TBytes Reversed = Range;
        for (std::size_t Word = 0; Word < Count; Word += 4)
            std::reverse(Reversed.begin() + static_cast<std::ptrdiff_t>(Word),
                         Reversed.begin() + static_cast<std::ptrdiff_t>(std::min(Word + 4, Count)));
        for (const bool Reverse : {false, true}) {
            const auto In = std::make_unique<std::uint8_t[]>(Count);
            std::copy(Range.begin(), Range.end(), In.get());
            std::string Out(2 * Count, '?');
            EXPECT_EQ(GetParam().Encode(In.get(), Count, Out.data(), Reverse), Sum(Range)) << Count << " bytes";
            EXPECT_EQ(Out, DigitsOf(Reverse ? Reversed : Range)) << Count << " bytes, reversed " << Reverse;
        }
    }
}

// Every form this system builds: the wordwise one everywhere, SSE2 where
// the compiler targets it.
const THexForm kForms[] = {
    THexForm{"Wordwise", HexRuns::DecodeWordwise, HexRuns::EncodeWordwise},
#if defined(TARNWICK_HEX_RUNS_SSE2)
    THexForm{"Sse2", HexRuns::DecodeSse2, HexRuns::EncodeSse2},
#endif
};

INSTANTIATE_TEST_SUITE_P(Forms, HexRunsTest, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<THexForm>& Info) { return std::string(Info.param.Name); });

}  // namespace
