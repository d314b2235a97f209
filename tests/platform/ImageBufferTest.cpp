#include "ImageBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;
constexpr std::size_t ImageSize = 4 * MiB;

bool AllBytesAre(const TImageBuffer& Buffer, std::uint8_t Value)
{
    return std::all_of(Buffer.Data(), Buffer.Data() + Buffer.Size(),
                       [Value](std::uint8_t Byte) { return Byte == Value; });
}

// Installs an allocation fault hook for the scope.
class TAllocationFaultScope {
public:
    explicit TAllocationFaultScope(TAllocationFaultHook Hook)
        : FPrevious(SetAllocationFaultHook(std::move(Hook))) {}
    ~TAllocationFaultScope() { SetAllocationFaultHook(std::move(FPrevious)); }
    TAllocationFaultScope(const TAllocationFaultScope&) = delete;
    TAllocationFaultScope& operator=(const TAllocationFaultScope&) = delete;

private:
    TAllocationFaultHook FPrevious;
};

// The owner sets every byte; here the fill of the image's unwritten bytes.
void Fill(const TImageBuffer& Buffer, std::uint8_t Value)
{
    std::fill_n(Buffer.Data(), Buffer.Size(), Value);
}

TEST(ImageBufferTest, EveryByteCanBeSet)
{
    for (const std::size_t Size : {std::size_t{1}, std::size_t{4093}, ImageSize, ImageSize + 3}) {
        SCOPED_TRACE(Size);
        const TImageBuffer Buffer(Size);
        ASSERT_NE(Buffer.Data(), nullptr);
        EXPECT_EQ(Buffer.Size(), Size);
        Fill(Buffer, TImageBuffer::kFill);
        EXPECT_TRUE(AllBytesAre(Buffer, 0xFF));
    }
}

TEST(ImageBufferTest, EmptyBufferIsValid)
{
    const TImageBuffer Buffer(0);
    EXPECT_EQ(Buffer.Size(), 0U);
}

TEST(ImageBufferTest, BuffersAreIndependent)
{
    const TImageBuffer First(ImageSize);
    Fill(First, 0x5A);
    const TImageBuffer Second(ImageSize);
    Fill(Second, 0xFF);
    EXPECT_TRUE(AllBytesAre(Second, 0xFF));
    EXPECT_TRUE(AllBytesAre(First, 0x5A));
}

#ifdef __linux__
// The mapping of /proc/self/smaps that contains Address, its lines up to the next mapping.
std::string SmapsEntryOf(const void* Address)
{
    const auto Wanted = reinterpret_cast<std::uintptr_t>(Address);
    std::ifstream Smaps("/proc/self/smaps");
    std::string Line;
    std::string Entry;
    bool Inside = false;
    while (std::getline(Smaps, Line)) {
        std::uintptr_t Start = 0;
        std::uintptr_t End = 0;
        char Dash = 0;
        std::istringstream Header(Line);
        const bool IsHeader = static_cast<bool>(Header >> std::hex >> Start >> Dash >> End) && Dash == '-';
        if (IsHeader) {
            if (Inside)
                break;
            Inside = Start <= Wanted && Wanted < End;
        }
        if (Inside)
            Entry += Line + '\n';
    }
    return Entry;
}

TEST(ImageBufferTest, LinuxBlockIsHugePageAlignedAndAdvised)
{
    const TImageBuffer Buffer(ImageSize);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Buffer.Data()) % (2 * MiB), 0U);
    // "hg": the kernel keeps the MADV_HUGEPAGE advice on this mapping.
    const std::string Entry = SmapsEntryOf(Buffer.Data());
    const auto Flags = Entry.find("VmFlags:");
    ASSERT_NE(Flags, std::string::npos) << Entry;
    EXPECT_NE(Entry.find(" hg", Flags), std::string::npos) << Entry;
}
#endif

TEST(ImageBufferTest, AllocationFaultHookFailsTheAllocation)
{
    std::size_t Asked = 0;
    const TAllocationFaultScope Fault([&Asked](std::size_t Size) {
        Asked = Size;
        return Size == ImageSize;
    });
    EXPECT_THROW(TImageBuffer{ImageSize}, std::bad_alloc);
    EXPECT_EQ(Asked, ImageSize);
    const TImageBuffer Smaller(ImageSize / 2);  // a size the hook lets through
    Fill(Smaller, 0xFF);
    EXPECT_TRUE(AllBytesAre(Smaller, 0xFF));
}

TEST(ImageBufferTest, SetAllocationFaultHookReturnsThePreviousHook)
{
    const TAllocationFaultScope Fault([](std::size_t) { return true; });
    TAllocationFaultHook Previous = SetAllocationFaultHook(nullptr);
    ASSERT_TRUE(Previous);
    EXPECT_TRUE(Previous(1));
    EXPECT_NO_THROW(TImageBuffer{16});
    SetAllocationFaultHook(std::move(Previous));
    EXPECT_THROW(TImageBuffer{16}, std::bad_alloc);
}

}  // namespace
