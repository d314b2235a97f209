#pragma once
// Whole files compared byte for byte, read in blocks. A file that cannot be
// opened shows "File not found." and aborts silently; read failures pass on
// as EInOutError.

#include <cstdint>
#include <span>
#include <string>

// Whether FileName holds exactly Bytes, no more and no less.
bool FileHolds(const std::string& FileName, std::span<const std::uint8_t> Bytes);

// Whether the two files hold the same bytes.
bool SameContents(const std::string& First, const std::string& Second);
