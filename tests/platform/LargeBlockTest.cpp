#include "LargeBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

TEST(LargeBlockTest, EveryByteOfEverySizeIsUsable)
{
    const std::size_t Sizes[] = {0, 1, TLargeBlock::kHugePagesFrom - 1, TLargeBlock::kHugePagesFrom,
                                 2 * MiB + 1};
    for (const std::size_t Size : Sizes) {
        SCOPED_TRACE(Size);
        const TLargeBlock Block(Size);
        ASSERT_NE(Block.Data(), nullptr);
        EXPECT_EQ(Block.Size(), Size);
        EXPECT_EQ(static_cast<void*>(Block.Text()), static_cast<void*>(Block.Data()));
        std::memset(Block.Data(), 0x5A, Size);
        if (Size > 0) {
            EXPECT_EQ(Block.Data()[Size - 1], 0x5A);
        }
    }
}

TEST(LargeBlockTest, LargeBlocksLieOnHugePageBoundaries)
{
#ifndef __linux__
    GTEST_SKIP() << "huge pages are asked for on Linux only";
#endif
    if (AddressSanitizer)
        GTEST_SKIP() << "under AddressSanitizer every block comes from new[]";
    for (const std::size_t Size : {TLargeBlock::kHugePagesFrom, 256 * std::size_t{1024}, 3 * MiB}) {
        SCOPED_TRACE(Size);
        const TLargeBlock Block(Size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Block.Data()) % (2 * MiB), 0U);
    }
}

TEST(LargeBlockTest, MapHugePageBlockCoversTheSizeInWholeHugePages)
{
#ifndef __linux__
    GTEST_SKIP() << "huge pages are asked for on Linux only";
#endif
    std::size_t Mapped = 0;
    std::uint8_t* Block = MapHugePageBlock(2 * MiB + 1, Mapped);
    ASSERT_NE(Block, nullptr);
    EXPECT_EQ(Mapped, 4 * MiB);
    Block[Mapped - 1] = 1;
    UnmapHugePageBlock(Block, Mapped);
    EXPECT_EQ(MapHugePageBlock(SIZE_MAX, Mapped), nullptr);
    EXPECT_EQ(Mapped, 0U);
}

}  // namespace
