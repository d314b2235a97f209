#pragma once
// SHA-256 of a block of bytes, from the system's own cryptography: CNG
// (bcrypt.dll) on Windows, libgcrypt elsewhere. A Windows program thus links
// no third-party library for it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The digest as 64 lower-case hexadecimal digits. Throws std::runtime_error
// when the system cannot compute it.
std::string Sha256Hex(const std::uint8_t* Data, std::size_t Size);

using TSha256Digest = std::array<std::uint8_t, 32>;

// The digest itself, from the system: Sha256Posix.cpp or Sha256Win32.cpp.
TSha256Digest SystemSha256(const std::uint8_t* Data, std::size_t Size);
