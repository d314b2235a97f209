#pragma once
// A whole file compared byte for byte with bytes in memory, read in blocks. A file that cannot be
// opened shows "File not found." and aborts silently; read failures pass on
// as EInOutError.

#include <cstdint>
#include <span>
#include <string>

// Whether FileName holds exactly Bytes, no more and no less.
bool FileHolds(const std::string& FileName, std::span<const std::uint8_t> Bytes);
