#pragma once
// The fault hook's side inside the platform layer: each file implementation
// asks it before every system call.

#include <cstdint>
#include <string>

#include "FileAccess.h"

// The injected errno for this call, or 0 when it may go ahead. The test for
// an installed hook is the only cost on the ordinary path.
int InjectedFault(TFileOp Op, const std::string& FileName, std::int64_t Position);
// The same for opening FileName in Mode, which the hook may ask for (OpeningMode).
int InjectedOpenFault(const std::string& FileName, TFileMode Mode);
