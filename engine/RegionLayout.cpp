#include "RegionLayout.h"

#include <array>

namespace {

// The second range of the S3 layout starts here whatever the first entry says.
constexpr std::int64_t kSecondRangeStart = 0x10000;

// The Z5 layout, in the order written: the highest range comes first.
constexpr std::array<TRegionRange, 5> kS2Layout{{
    {0x360000, 0x8918},
    {0x000000, 0x32E468},
    {0x330000, 0x90},
    {0x3300E0, 0x4},
    {0x330100, 0x2DF3C},
}};

}  // namespace

std::vector<TRegionRange> RegionLayout(std::span<const std::int32_t> Boundaries, bool S3Mode)
{
    if (!S3Mode)
        return {kS2Layout.begin(), kS2Layout.end()};
    std::vector<TRegionRange> Ranges;
    Ranges.reserve(Boundaries.size());
    std::int64_t Start = 0;
    for (std::size_t Index = 0; Index < Boundaries.size(); ++Index) {
        Ranges.push_back({Start, Boundaries[Index] - Start});
        Start = Index == 0 ? kSecondRangeStart : Boundaries[Index];
    }
    return Ranges;
}
