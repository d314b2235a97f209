#pragma once
// HexRuns with SSE2: sixteen characters or sixteen bytes a step; the
// wordwise form takes the short runs and the tails. Only for HexRuns.h, which
// includes it where the compiler targets SSE2 (every x86-64 compiler does).

#include <emmintrin.h>

#include "WordReversal.h"

#define TARNWICK_HEX_RUNS_SSE2 1

namespace HexRuns {
namespace Sse2 {

inline __m128i LoadSixteen(const void* From) noexcept
{
    return _mm_loadu_si128(static_cast<const __m128i*>(From));
}

inline void StoreSixteen(void* To, __m128i Value) noexcept
{
    _mm_storeu_si128(static_cast<__m128i*>(To), Value);
}

// Eight bytes from sixteen digit characters, one byte in the low half of each
// 16-bit lane. Flags keeps, per character, whether all so far were digits.
inline __m128i DecodeSixteen(const char* Digits, __m128i& Flags) noexcept
{
    const __m128i Characters = LoadSixteen(Digits);
    // Signed comparisons after a shift of each range's start to -128: a
    // character is in the range when it then lies below -128 + the range's length.
    const __m128i Decimal =
        _mm_cmpgt_epi8(_mm_set1_epi8(-128 + 10), _mm_add_epi8(Characters, _mm_set1_epi8(0x80 - '0')));
    const __m128i Lower = _mm_or_si128(Characters, _mm_set1_epi8(0x20));
    const __m128i Letter = _mm_cmpgt_epi8(_mm_set1_epi8(-128 + 6), _mm_add_epi8(Lower, _mm_set1_epi8(0x80 - 'a')));
    Flags = _mm_and_si128(Flags, _mm_or_si128(Decimal, Letter));
    // A digit's value is its low four bits, plus 9 for a letter (above '9').
    const __m128i AboveNine = _mm_cmpgt_epi8(Characters, _mm_set1_epi8('9'));
    const __m128i Nibbles = _mm_add_epi8(_mm_and_si128(Characters, _mm_set1_epi8(0x0F)),
                                         _mm_and_si128(AboveNine, _mm_set1_epi8(9)));
    // A lane holds first + 256 * second; times 0x1001 its high byte becomes
    // 16 * first + second.
    return _mm_srli_epi16(_mm_mullo_epi16(Nibbles, _mm_set1_epi16(0x1001)), 8);
}

inline __m128i SumOfBytes(__m128i Sums, __m128i Bytes) noexcept
{
    return _mm_add_epi64(Sums, _mm_sad_epu8(Bytes, _mm_setzero_si128()));
}

inline unsigned SumOfLanes(__m128i Sums) noexcept
{
    return static_cast<unsigned>(_mm_cvtsi128_si32(Sums) + _mm_cvtsi128_si32(_mm_srli_si128(Sums, 8)));
}

// Digit characters of nibbles 0 to 15.
inline __m128i DigitCharacters(__m128i Nibbles) noexcept
{
    const __m128i Letters = _mm_and_si128(_mm_cmpgt_epi8(Nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '9' - 1));
    return _mm_add_epi8(_mm_add_epi8(Nibbles, _mm_set1_epi8('0')), Letters);
}

// Eight zero bytes, eight 0xFF, eight zero: 16 bytes loaded from 8 - Skipped
// keep bytes Skipped to 7 of a step's low half.
alignas(16) inline constexpr std::uint8_t kLowHalfFrom[24] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace Sse2

inline bool DecodeSse2(const char* Digits, std::size_t Pairs, std::uint8_t* Out, unsigned& Sum) noexcept
{
    using namespace Sse2;
    if (Pairs < 8)
        return DecodeWordwise(Digits, Pairs, Out, Sum);
    __m128i Flags = _mm_set1_epi8(-1);
    __m128i Sums = _mm_setzero_si128();
    std::size_t Done = 0;
    for (; Done + 16 <= Pairs; Done += 16) {
        const __m128i Bytes =
            _mm_packus_epi16(DecodeSixteen(Digits + 2 * Done, Flags), DecodeSixteen(Digits + 2 * Done + 16, Flags));
        StoreSixteen(Out + Done, Bytes);
        Sums = SumOfBytes(Sums, Bytes);
    }
    if (Done + 8 <= Pairs) {
        const __m128i Bytes = _mm_packus_epi16(DecodeSixteen(Digits + 2 * Done, Flags), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + Done), Bytes);
        Sums = SumOfBytes(Sums, Bytes);
        Done += 8;
    }
    if (Done < Pairs) {
        // The last eight pairs, overlapping those done instead of leaving a
        // tail; only their new bytes count in the sum.
        const std::size_t First = Pairs - 8;
        const __m128i Bytes = _mm_packus_epi16(DecodeSixteen(Digits + 2 * First, Flags), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + First), Bytes);
        Sums = SumOfBytes(Sums, _mm_and_si128(Bytes, LoadSixteen(kLowHalfFrom + 8 - (Done - First))));
    }
    Sum = SumOfLanes(Sums);
    return _mm_movemask_epi8(Flags) == 0xFFFF;
}

inline unsigned EncodeSse2(const std::uint8_t* Bytes, std::size_t Count, char* Out, bool ReverseEachWord) noexcept
{
    using namespace Sse2;
    __m128i Sums = _mm_setzero_si128();
    std::size_t Done = 0;
    for (; Done + 16 <= Count; Done += 16) {
        __m128i Sixteen = LoadSixteen(Bytes + Done);
        Sums = SumOfBytes(Sums, Sixteen);
        if (ReverseEachWord)
            Sixteen = ReverseWords(Sixteen);
        const __m128i Low = _mm_set1_epi8(0x0F);
        const __m128i High = _mm_and_si128(_mm_srli_epi16(Sixteen, 4), Low);
        const __m128i Lower = _mm_and_si128(Sixteen, Low);
        StoreSixteen(Out + 2 * Done, DigitCharacters(_mm_unpacklo_epi8(High, Lower)));
        StoreSixteen(Out + 2 * Done + 16, DigitCharacters(_mm_unpackhi_epi8(High, Lower)));
    }
    const unsigned Sum = SumOfLanes(Sums);
    if (Done == Count)
        return Sum;
    return Sum + EncodeWordwise(Bytes + Done, Count - Done, Out + 2 * Done, ReverseEachWord);
}

}  // namespace HexRuns
