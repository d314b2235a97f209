// Writing a whole image in the manufacturer's record layout, range by range.

#include <algorithm>
#include <array>
#include <vector>

#include "DataRecordWriter.h"
#include "SRecord.h"

namespace {

struct TRange {
    std::int64_t Offset;
    std::int64_t Length;
};

// The second range of the S3 layout starts here whatever the first entry says.
constexpr std::int64_t kSecondRangeStart = 0x10000;

// The Z5 layout, in the order written: the highest range comes first.
constexpr std::array<TRange, 5> kS2Layout{{
    {0x360000, 0x8918},
    {0x000000, 0x32E468},
    {0x330000, 0x90},
    {0x3300E0, 0x4},
    {0x330100, 0x2DF3C},
}};

// [0, B0), [0x10000, B1), [B1, B2), ... [Bn-2, Bn-1).
std::vector<TRange> S3Layout(std::span<const std::int32_t> Boundaries)
{
    std::vector<TRange> Ranges;
    Ranges.reserve(Boundaries.size());
    std::int64_t Start = 0;
    for (std::size_t Index = 0; Index < Boundaries.size(); ++Index) {
        Ranges.push_back({Start, Boundaries[Index] - Start});
        Start = Index == 0 ? kSecondRangeStart : Boundaries[Index];
    }
    return Ranges;
}

// The part of Range inside [0, Count): ranges reaching outside the buffer are
// cut at its edges, and one of negative length becomes empty.
TDataRange ClampToBuffer(const std::uint8_t* Buffer, std::int32_t Count, TRange Range) noexcept
{
    const std::int64_t Size = std::max<std::int64_t>(Count, 0);
    const std::int64_t First = std::clamp<std::int64_t>(Range.Offset, 0, Size);
    const std::int64_t Last = std::clamp<std::int64_t>(Range.Offset + Range.Length, First, Size);
    return TDataRange{Buffer + First, static_cast<std::int32_t>(First),
                      static_cast<std::int32_t>(Last - First)};
}

}  // namespace

void TSRecord::WriteRegions(const std::string& FileName, const std::uint8_t* Buffer,
                            std::int32_t Count, std::span<const std::int32_t> Boundaries,
                            bool S3Mode)
{
    FCurrentFileName = FileName;
    std::vector<TDataRange> Ranges;
    for (const TRange& Range : S3Mode ? S3Layout(Boundaries)
                                      : std::vector<TRange>(kS2Layout.begin(), kS2Layout.end()))
        Ranges.push_back(ClampToBuffer(Buffer, Count, Range));
    if (Ranges.empty())
        return;

    std::int32_t Longest = 0;
    for (const TDataRange& Range : Ranges)
        Longest = std::max(Longest, Range.Count);
    // The ranges are read straight from the caller's buffer, which stays as it is.
    TOutputBlock Block(OutputBlockSizeFor(Longest, S3Mode));
    for (const TDataRange& Range : Ranges)
        AppendDataRecords(*this, FileName, Range, S3Mode, Block);
}
