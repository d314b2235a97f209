#pragma once
// Decoding runs of hexadecimal digit pairs, and summing bytes for checksums,
// sixteen characters or bytes per step where the processor allows it.

#include <cstddef>
#include <cstdint>

// Decodes up to Pairs pairs from Digits into Out and returns how many pairs
// come before the first one that is not two hexadecimal digits (Pairs when
// all are). Out receives at least that many bytes; bytes past them are
// unspecified. Reads only Digits[0, 2 * Pairs).
std::size_t DecodeHexPairs(const char* Digits, std::size_t Pairs, std::uint8_t* Out) noexcept;

// The sum of Bytes[0, Count).
unsigned SumOfBytes(const std::uint8_t* Bytes, std::size_t Count) noexcept;
