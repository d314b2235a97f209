#pragma once
// Inside the platform layer: the system calls that the shared part of TFile
// needs, implemented by each system's file access.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FileAccess.h"

// Each transfer moves at most this much: Linux's limit for one read(2) or
// write(2), and well inside a DWORD for ReadFile and WriteFile.
inline constexpr std::size_t MaxTransfer = 0x7FFFF000;

// Closes Handle; a failure is not reported (the caller has nothing to save).
void ReleaseFileHandle(TFileHandle Handle) noexcept;

// One system read of at most Count bytes: the bytes read, 0 at the end of the
// file. An interrupted call is made again; a failure is EInOutError naming FileName.
std::size_t ReadOnce(TFileHandle Handle, std::uint8_t* Target, std::size_t Count, const std::string& FileName);
// One system write of at most Count bytes: the bytes taken. As ReadOnce.
std::size_t WriteOnce(TFileHandle Handle, const std::uint8_t* Source, std::size_t Count,
                      const std::string& FileName);
