#pragma once
// Whole runs of hexadecimal digit pairs decoded, and whole runs of bytes
// encoded, many at a time: with SSE2 where the compiler targets it, in 64-bit
// words (SWAR) everywhere else. Both forms are built on every x86 system, so
// that the tests check the wordwise form, which others use, as well.
//
// Unlike DecodeHexPairs, which finds where a malformed pair sits, a run is
// taken or refused whole: the loader's shortcut for a record line either
// takes all of it or leaves the line to the plain decoder.

#include <cstddef>
#include <cstdint>

namespace HexRuns {

// The most pairs in a run: the count byte and the 255 bytes it counts.
inline constexpr std::size_t kLongestRun = 256;

// Decodes Pairs pairs (1 to kLongestRun) from Digits into Out. True when all
// 2 * Pairs characters are hexadecimal digits (either case); Out then holds
// the bytes and Sum their sum, and otherwise both are unspecified. Reads
// exactly Digits[0, 2 * Pairs) and writes exactly Out[0, Pairs).
bool DecodeWordwise(const char* Digits, std::size_t Pairs, std::uint8_t* Out, unsigned& Sum) noexcept;

// Count bytes as 2 * Count upper-case digits at Out; with ReverseEachWord,
// each whole group of four bytes goes out in reverse order and a trailing
// group of 1 to 3 bytes is reversed among itself. Returns the sum of the
// bytes. Reads exactly Bytes[0, Count) and writes exactly Out[0, 2 * Count).
unsigned EncodeWordwise(const std::uint8_t* Bytes, std::size_t Count, char* Out, bool ReverseEachWord) noexcept;

}  // namespace HexRuns

#if defined(__SSE2__)
#include "HexRunsSse2.h"
#endif

namespace HexRuns {

// The form this system uses. Inline, so that a caller that passes a constant
// length gets a decoder unrolled for it.
inline bool Decode(const char* Digits, std::size_t Pairs, std::uint8_t* Out, unsigned& Sum) noexcept
{
#if defined(TARNWICK_HEX_RUNS_SSE2)
    return DecodeSse2(Digits, Pairs, Out, Sum);
#else
    return DecodeWordwise(Digits, Pairs, Out, Sum);
#endif
}

inline unsigned Encode(const std::uint8_t* Bytes, std::size_t Count, char* Out, bool ReverseEachWord) noexcept
{
#if defined(TARNWICK_HEX_RUNS_SSE2)
    return EncodeSse2(Bytes, Count, Out, ReverseEachWord);
#else
    return EncodeWordwise(Bytes, Count, Out, ReverseEachWord);
#endif
}

}  // namespace HexRuns
