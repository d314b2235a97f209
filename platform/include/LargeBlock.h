#pragma once
// Memory for the large blocks of a conversion: the image buffer and the blocks
// that file text is read into and formatted in. Touching a fresh 4 KiB page
// costs more here than the work done on it, so on Linux a large block is
// mapped on a 2 MiB boundary and asks for transparent huge pages: its first
// touch then costs one fault for each 2 MiB instead of one for each 4 KiB.

#include <cstddef>
#include <cstdint>

// A block of at least Size bytes on a huge-page boundary, advised for huge
// pages; Mapped receives the length to give to UnmapHugePageBlock. nullptr
// when the system has no such mapping (then Mapped is 0).
std::uint8_t* MapHugePageBlock(std::size_t Size, std::size_t& Mapped) noexcept;
void UnmapHugePageBlock(std::uint8_t* Block, std::size_t Mapped) noexcept;

// An uninitialised block of Size bytes, released with its owner. Blocks from
// kHugePagesFrom bytes on are mapped for huge pages where the system has
// them; smaller ones, and all of them under AddressSanitizer (which guards
// heap blocks only), come from new[].
class TLargeBlock {
public:
    static constexpr std::size_t kHugePagesFrom = 64 * 1024;

    // Throws std::bad_alloc when the block cannot be had.
    explicit TLargeBlock(std::size_t Size);
    ~TLargeBlock();
    TLargeBlock(const TLargeBlock&) = delete;
    TLargeBlock& operator=(const TLargeBlock&) = delete;

    std::uint8_t* Data() const noexcept { return FData; }
    char* Text() const noexcept { return reinterpret_cast<char*>(FData); }
    std::size_t Size() const noexcept { return FSize; }

private:
    std::uint8_t* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FMapped = 0;  // bytes mapped, when the block came from MapHugePageBlock
};
