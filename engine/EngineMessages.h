#pragma once
// The texts the engine shows itself, before it aborts silently.

inline constexpr const char* kFileNotFound = "File not found.";
inline constexpr const char* kIncorrectByteValue = "Incorrect byte value.";
inline constexpr const char* kInvalidSRecordFormat = "Invalid S-Record format.";
inline constexpr const char* kFileTooLarge = "File too large.";
