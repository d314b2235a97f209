#pragma once
// The image buffer of one conversion: one block, released with its owner. Its
// bytes are unspecified until the owner sets them (kFill where no record
// wrote), which saves writing those it sets twice. On Linux a 2 MiB-aligned
// block asks for transparent huge pages, which makes its first touch nearly
// free; elsewhere plain new[].

#include <cstddef>
#include <cstdint>
#include <functional>

class TImageBuffer {
public:
    static constexpr std::uint8_t kFill = 0xFF;

    // Throws std::bad_alloc when the block cannot be had.
    explicit TImageBuffer(std::size_t Size);
    ~TImageBuffer();
    TImageBuffer(const TImageBuffer&) = delete;
    TImageBuffer& operator=(const TImageBuffer&) = delete;

    std::uint8_t* Data() const noexcept { return FData; }
    std::size_t Size() const noexcept { return FSize; }

private:
    std::uint8_t* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FMapped = 0;  // bytes mapped, when the block came from mmap
};

// Test seam: when the hook returns true, the allocation of that many bytes, of
// an image buffer or of a large block (LargeBlock.h), fails with std::bad_alloc.
using TAllocationFaultHook = std::function<bool(std::size_t Size)>;
TAllocationFaultHook SetAllocationFaultHook(TAllocationFaultHook Hook);
