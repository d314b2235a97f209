// What a fresh 4 MiB image buffer costs: allocating it and filling it with
// 0xFF, with transparent huge pages (TImageBuffer) against 4 KiB pages.

#include "ImageBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t ImageSize = std::size_t{4} << 20;

void BM_ImageBuffer(benchmark::State& State)
{
    for (auto _ : State) {
        const TImageBuffer Buffer(ImageSize);
        std::memset(Buffer.Data(), TImageBuffer::kFill, ImageSize);
        benchmark::DoNotOptimize(Buffer.Data());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(ImageSize));
}
BENCHMARK(BM_ImageBuffer);

// new[] and memset as a one-shot process sees them: glibc serves a block this
// large with a fresh mapping of 4 KiB pages, each zeroed by the kernel on first touch.
#ifdef __linux__
void BM_FreshSmallPagesMemset(benchmark::State& State)
{
    for (auto _ : State) {
        void* Area = ::mmap(nullptr, ImageSize, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (Area == MAP_FAILED) {
            State.SkipWithError("mmap failed");
            break;
        }
        ::madvise(Area, ImageSize, MADV_NOHUGEPAGE);
        std::memset(Area, 0xFF, ImageSize);
        benchmark::DoNotOptimize(Area);
        benchmark::ClobberMemory();
        ::munmap(Area, ImageSize);
    }
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(ImageSize));
}
BENCHMARK(BM_FreshSmallPagesMemset);
#endif

// new[] and memset in a loop: after the first round the allocator hands the
// same, already touched memory back, so this is the floor of the fill alone.
void BM_PlainNewMemset(benchmark::State& State)
{
    for (auto _ : State) {
        auto* Block = new std::uint8_t[ImageSize];
        std::memset(Block, 0xFF, ImageSize);
        benchmark::DoNotOptimize(Block);
        benchmark::ClobberMemory();
        delete[] Block;
    }
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(ImageSize));
}
BENCHMARK(BM_PlainNewMemset);

}  // namespace

BENCHMARK_MAIN();
