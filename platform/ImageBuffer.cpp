#include "ImageBuffer.h"

#include <cstdint>
#include <new>
#include <utility>

#include "AllocationFault.h"
#include "LargeBlock.h"

namespace {

TAllocationFaultHook GAllocationFaultHook;

}  // namespace

TAllocationFaultHook SetAllocationFaultHook(TAllocationFaultHook Hook)
{
    return std::exchange(GAllocationFaultHook, std::move(Hook));
}

bool AllocationFaultInjected(std::size_t Size)
{
    return GAllocationFaultHook && GAllocationFaultHook(Size);
}

TImageBuffer::TImageBuffer(std::size_t Size)
{
    if (AllocationFaultInjected(Size))
        throw std::bad_alloc();
    FData = MapHugePageBlock(Size, FMapped);
    if (FData == nullptr)
        FData = new (std::nothrow) std::uint8_t[Size];
    if (FData == nullptr)
        throw std::bad_alloc();
    FSize = Size;
}

TImageBuffer::~TImageBuffer()
{
    if (FMapped != 0)
        UnmapHugePageBlock(FData, FMapped);
    else
        delete[] FData;
}
