#include "LargeBlock.h"

#include <cstdint>
#include <new>

#include "AllocationFault.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TARNWICK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWICK_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

#ifdef __linux__
constexpr std::size_t HugePageSize = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t Value, std::size_t Step)
{
    return (Value + Step - 1) / Step * Step;
}
#endif

}  // namespace

std::uint8_t* MapHugePageBlock(std::size_t Size, std::size_t& Mapped) noexcept
{
    Mapped = 0;
#ifdef __linux__
    if (Size > SIZE_MAX / 2)
        return nullptr;
    // Maps one huge page more than needed, then gives back the unaligned head
    // and the tail, so that munmap(Block, Length) releases it all.
    const std::size_t Length = RoundUp(Size == 0 ? 1 : Size, HugePageSize);
    const std::size_t Reserved = Length + HugePageSize;
    void* Area = ::mmap(nullptr, Reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Area == MAP_FAILED)
        return nullptr;
    const auto Start = reinterpret_cast<std::uintptr_t>(Area);
    const std::uintptr_t Aligned = RoundUp(Start, HugePageSize);
    const std::size_t Head = Aligned - Start;
    const std::size_t Tail = Reserved - Head - Length;
    if (Head > 0)
        ::munmap(Area, Head);
    if (Tail > 0)
        ::munmap(reinterpret_cast<void*>(Aligned + Length), Tail);
    auto* Block = reinterpret_cast<std::uint8_t*>(Aligned);
    // Only a hint: without transparent huge pages the block still works.
    ::madvise(Block, Length, MADV_HUGEPAGE);
    Mapped = Length;
    return Block;
#else
    (void)Size;
    return nullptr;
#endif
}

void UnmapHugePageBlock(std::uint8_t* Block, std::size_t Mapped) noexcept
{
#ifdef __linux__
    if (Block != nullptr && Mapped != 0)
        ::munmap(Block, Mapped);
#else
    (void)Block;
    (void)Mapped;
#endif
}

TLargeBlock::TLargeBlock(std::size_t Size) : FSize(Size)
{
    if (AllocationFaultInjected(Size))
        throw std::bad_alloc();
#ifndef TARNWICK_ADDRESS_SANITIZER
    if (Size >= kHugePagesFrom)
        FData = MapHugePageBlock(Size, FMapped);
#endif
    if (FData == nullptr)
        FData = new std::uint8_t[Size == 0 ? 1 : Size];
}

TLargeBlock::~TLargeBlock()
{
    if (FMapped != 0)
        UnmapHugePageBlock(FData, FMapped);
    else
        delete[] FData;
}
