#pragma once
// Inside the platform layer: whether the test seam of ImageBuffer.h fails an
// allocation of Size bytes.

#include <cstddef>

bool AllocationFaultInjected(std::size_t Size);
