#include "HexDecoding.h"

#include "HexDigits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::size_t DecodeOneByOne(const char* Digits, std::size_t Pairs, std::uint8_t* Out) noexcept
{
    for (std::size_t Index = 0; Index < Pairs; ++Index) {
        const unsigned Value = HexDigits::PairValue(Digits[2 * Index], Digits[2 * Index + 1]);
        if (Value > 0xFF)
            return Index;
        Out[Index] = static_cast<std::uint8_t>(Value);
    }
    return Pairs;
}

#if defined(__SSE2__)

// Sixteen digits to eight bytes. Returns a mask with one bit per digit, set
// where the character is a hexadecimal digit.
unsigned DecodeSixteen(const char* Digits, std::uint8_t* Out) noexcept
{
    const __m128i Characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Digits));
    // '0' to '9': Characters - '0' below 10, compared without sign.
    const __m128i Decimal = _mm_sub_epi8(Characters, _mm_set1_epi8('0'));
    const __m128i IsDecimal = _mm_cmpeq_epi8(_mm_min_epu8(Decimal, _mm_set1_epi8(9)), Decimal);
    // 'A' to 'F' and 'a' to 'f': lower case - 'a' below 6.
    const __m128i Letter = _mm_sub_epi8(_mm_or_si128(Characters, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i IsLetter = _mm_cmpeq_epi8(_mm_min_epu8(Letter, _mm_set1_epi8(5)), Letter);
    const __m128i Nibbles = _mm_or_si128(_mm_and_si128(IsDecimal, Decimal),
                                         _mm_and_si128(IsLetter, _mm_add_epi8(Letter, _mm_set1_epi8(10))));
    // Each 16-bit lane holds (first digit, second digit); make it 16 * first + second.
    const __m128i High = _mm_slli_epi16(_mm_and_si128(Nibbles, _mm_set1_epi16(0x00FF)), 4);
    const __m128i Low = _mm_srli_epi16(Nibbles, 8);
    const __m128i Bytes = _mm_packus_epi16(_mm_or_si128(High, Low), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Out), Bytes);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(IsDecimal, IsLetter)));
}

#endif

}  // namespace

std::size_t DecodeHexPairs(const char* Digits, std::size_t Pairs, std::uint8_t* Out) noexcept
{
#if defined(__SSE2__)
    if (Pairs >= 8) {
        // Steps of eight pairs; the last step overlaps the one before instead
        // of leaving a tail.
        for (std::size_t Done = 0;; Done += 8) {
            const std::size_t First = Done + 8 <= Pairs ? Done : Pairs - 8;
            const unsigned Valid = DecodeSixteen(Digits + 2 * First, Out + First);
            if (Valid != 0xFFFF)
                return First + static_cast<unsigned>(__builtin_ctz(~Valid)) / 2;
            if (First + 8 == Pairs)
                return Pairs;
        }
    }
#endif
    return DecodeOneByOne(Digits, Pairs, Out);
}

unsigned SumOfBytes(const std::uint8_t* Bytes, std::size_t Count) noexcept
{
    unsigned Sum = 0;
    std::size_t Done = 0;
#if defined(__SSE2__)
    if (Count >= 16) {
        __m128i Sums = _mm_setzero_si128();
        for (; Done + 16 <= Count; Done += 16)
            Sums = _mm_add_epi64(Sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + Done)),
                                                    _mm_setzero_si128()));
        if (Done < Count) {
            // The last sixteen bytes, without those already summed.
            alignas(16) static constexpr std::uint8_t kMasks[32] = {
                0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            const __m128i Last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + Count - 16));
            const __m128i Mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMasks + (Count - Done)));
            Sums = _mm_add_epi64(Sums, _mm_sad_epu8(_mm_and_si128(Last, Mask), _mm_setzero_si128()));
        }
        return static_cast<unsigned>(_mm_cvtsi128_si32(Sums) + _mm_cvtsi128_si32(_mm_srli_si128(Sums, 8)));
    }
#endif
    for (; Done < Count; ++Done)
        Sum += Bytes[Done];
    return Sum;
}
