#pragma once
// The byte order of each 32-bit word reversed, sixteen bytes (four words) at
// a time: shared by the word swap of a loaded image and the S3 writer.

#if defined(__SSE2__)
#include <emmintrin.h>

inline __m128i ReverseWords(__m128i Bytes) noexcept
{
    const __m128i PairsSwapped = _mm_or_si128(_mm_slli_epi16(Bytes, 8), _mm_srli_epi16(Bytes, 8));
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(PairsSwapped, 0xB1), 0xB1);
}
#endif
