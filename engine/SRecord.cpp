// The two word helpers of TSRecord.

#include "SRecord.h"

#include <cstring>

#include "WordReversal.h"

std::uint32_t TSRecord::RoundUpTo4(std::uint32_t N) noexcept
{
    // Wraps like the unsigned (N div 4 + 1) * 4 for the three largest values.
    return (N + 3u) & ~3u;
}

void TSRecord::SwapWords(std::uint8_t* Buffer, std::int32_t N) noexcept
{
    if (N <= 0)
        return;
    const std::size_t Words = RoundUpTo4(static_cast<std::uint32_t>(N)) / 4;
    std::size_t Index = 0;
#if defined(__SSE2__)
    for (; Index + 4 <= Words; Index += 4) {
        auto* Block = reinterpret_cast<__m128i*>(Buffer + 4 * Index);
        _mm_storeu_si128(Block, ReverseWords(_mm_loadu_si128(Block)));
    }
#endif
    for (; Index < Words; ++Index) {
        std::uint32_t Word;
        std::memcpy(&Word, Buffer + 4 * Index, 4);
        Word = __builtin_bswap32(Word);
        std::memcpy(Buffer + 4 * Index, &Word, 4);
    }
}
