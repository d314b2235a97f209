// The plain decoding of digit pairs: every length in either case, stopping
// exactly at the first pair that holds a non-digit, wherever it sits.

#include <gtest/gtest.h>

#include <numeric>

#include "EngineTestSupport.h"
#include "HexDecoding.h"

namespace {

std::string DigitsOf(const TBytes& Bytes, bool LowerCase)
{
    const char* Digits = LowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string Text;
    for (const auto Byte : Bytes)
        Text += {Digits[Byte >> 4], Digits[Byte & 0xF]};
    return Text;
}

TEST(HexDecoding, DecodesEveryLengthInEitherCase)
{
    const TBytes Bytes = RandomBytes(70);
    for (const bool LowerCase : {false, true}) {
        const std::string Text = DigitsOf(Bytes, LowerCase);
        for (std::size_t Pairs = 0; Pairs <= Bytes.size(); ++Pairs) {
            TBytes Out(Pairs);
            ASSERT_EQ(DecodeHexPairs(Text.data(), Pairs, Out.data()), Pairs);
            EXPECT_EQ(Out, TBytes(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Pairs)));
        }
    }
}

TEST(HexDecoding, StopsAtTheFirstPairHoldingANonDigit)
{
    const TBytes Bytes = RandomBytes(40);
    const std::string Digits = DigitsOf(Bytes, false);
    for (const char Bad : {'G', 'g', ' ', '/', ':', '@', '`', '\0', '\x80', '\xC1'}) {
        for (std::size_t Pairs : {3u, 8u, 13u, 40u}) {
            for (std::size_t At = 0; At < 2 * Pairs; ++At) {
                std::string Text = Digits.substr(0, 2 * Pairs);
                Text[At] = Bad;
                TBytes Out(Pairs);
                ASSERT_EQ(DecodeHexPairs(Text.data(), Pairs, Out.data()), At / 2)
                    << "character " << int(Bad) << " at " << At << " of " << Pairs << " pairs";
                EXPECT_EQ(TBytes(Out.begin(), Out.begin() + static_cast<std::ptrdiff_t>(At / 2)),
                          TBytes(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(At / 2)));
            }
        }
    }
}

TEST(HexDecoding, SumsEveryLength)
{
    const TBytes Bytes(300, 0xFF);
    const TBytes Random = RandomBytes(300);
    for (std::size_t Count = 0; Count <= 300; ++Count) {
        EXPECT_EQ(SumOfBytes(Bytes.data(), Count), 255u * Count);
        EXPECT_EQ(SumOfBytes(Random.data(), Count),
                  std::accumulate(Random.begin(), Random.begin() + static_cast<std::ptrdiff_t>(Count), 0u));
    }
}

}  // namespace
