#pragma once
// The line-by-line decoder's digit pairs and checksums, one at a time: the
// plain form that the whole-line shortcut (HexRuns, many at a time) is
// checked against.

#include <cstddef>
#include <cstdint>

// Decodes up to Pairs pairs from Digits into Out and returns how many pairs
// come before the first one that is not two hexadecimal digits (Pairs when
// all are). Out receives exactly that many bytes. Reads only
// Digits[0, 2 * Pairs).
std::size_t DecodeHexPairs(const char* Digits, std::size_t Pairs, std::uint8_t* Out) noexcept;

// The sum of Bytes[0, Count).
unsigned SumOfBytes(const std::uint8_t* Bytes, std::size_t Count) noexcept;
