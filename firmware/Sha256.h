#pragma once
// SHA-256 of a block of bytes, from the system's cryptographic library: the
// one place that calls it.

#include <cstddef>
#include <cstdint>
#include <string>

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::uint8_t* Data, std::size_t Size);
