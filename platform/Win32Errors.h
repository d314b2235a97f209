#pragma once
// Windows only: the errno that stands for a Windows error code, so that
// messages, EInOutError and the fault hook speak one language everywhere.

#include <cstdint>

int ErrnoFromWin32(std::uint32_t ErrorCode) noexcept;
