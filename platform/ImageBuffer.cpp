#include "ImageBuffer.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

TAllocationFaultHook GAllocationFaultHook;

constexpr std::uint8_t FillByte = 0xFF;

#ifdef __linux__
constexpr std::size_t HugePageSize = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t Value, std::size_t Step)
{
    return (Value + Step - 1) / Step * Step;
}

// A block of Length bytes (a multiple of HugePageSize) starting on a huge-page
// boundary, or nullptr. Maps one huge page more than asked, then gives back
// the unaligned head and the tail, so munmap(Block, Length) releases it all.
std::uint8_t* MapHugePageBlock(std::size_t Length)
{
    const std::size_t Mapped = Length + HugePageSize;
    void* Area = ::mmap(nullptr, Mapped, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Area == MAP_FAILED)
        return nullptr;
    const auto Start = reinterpret_cast<std::uintptr_t>(Area);
    const std::uintptr_t Aligned = RoundUp(Start, HugePageSize);
    const std::size_t Head = Aligned - Start;
    const std::size_t Tail = Mapped - Head - Length;
    if (Head > 0)
        ::munmap(Area, Head);
    if (Tail > 0)
        ::munmap(reinterpret_cast<void*>(Aligned + Length), Tail);
    auto* Block = reinterpret_cast<std::uint8_t*>(Aligned);
    // Only a hint: without transparent huge pages the block still works.
    ::madvise(Block, Length, MADV_HUGEPAGE);
    return Block;
}
#endif

}  // namespace

TAllocationFaultHook SetAllocationFaultHook(TAllocationFaultHook Hook)
{
    return std::exchange(GAllocationFaultHook, std::move(Hook));
}

TImageBuffer::TImageBuffer(std::size_t Size)
{
    if (GAllocationFaultHook && GAllocationFaultHook(Size))
        throw std::bad_alloc();
#ifdef __linux__
    if (Size <= SIZE_MAX / 2) {
        const std::size_t Length = RoundUp(Size == 0 ? 1 : Size, HugePageSize);
        FData = MapHugePageBlock(Length);
        if (FData != nullptr)
            FMapped = Length;
    }
#endif
    if (FData == nullptr)
        FData = new (std::nothrow) std::uint8_t[Size];
    if (FData == nullptr)
        throw std::bad_alloc();
    FSize = Size;
    std::memset(FData, FillByte, Size);
}

TImageBuffer::~TImageBuffer()
{
#ifdef __linux__
    if (FMapped != 0) {
        ::munmap(FData, FMapped);
        return;
    }
#endif
    delete[] FData;
}
