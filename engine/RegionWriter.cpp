// Writing a whole image in the manufacturer's record layout, range by range.

#include <algorithm>
#include <vector>

#include "DataRecordWriter.h"
#include "RegionLayout.h"
#include "SRecord.h"

namespace {

// The part of Range inside [0, Count): ranges reaching outside the buffer are
// cut at its edges, and one of negative length becomes empty.
TDataRange ClampToBuffer(const std::uint8_t* Buffer, std::int32_t Count, TRegionRange Range) noexcept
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
    std::vector<TDataRange> Ranges;
    for (const TRegionRange& Range : RegionLayout(Boundaries, S3Mode))
        Ranges.push_back(ClampToBuffer(Buffer, Count, Range));
    if (Ranges.empty())
        return;

    std::int32_t Longest = 0;
    for (const TDataRange& Range : Ranges)
        Longest = std::max(Longest, Range.Count);
    // The ranges are read straight from the caller's buffer, which stays as it is.
    TOutputBlock Block(OutputBlockSizeFor(*this, Longest, S3Mode));
    for (const TDataRange& Range : Ranges)
        AppendDataRecords(*this, FileName, Range, S3Mode, Block);
}
