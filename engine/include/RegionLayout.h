#pragma once
// The address ranges of a whole image in the manufacturer's record layout, in
// the order WriteRegions writes them: the one home of that layout, read by
// the writer and by whoever checks which bytes a firmware file must hold.

#include <cstdint>
#include <span>
#include <vector>

struct TRegionRange {
    std::int64_t Offset;  // buffer offset
    std::int64_t Length;  // negative when the boundaries descend
};

// S3Mode: [0, B0), [0x10000, B1), [B1, B2), ... [Bn-2, Bn-1) from the
// Boundaries. Otherwise the five fixed ranges of the S2 layout, the highest
// first; the Boundaries are not read.
std::vector<TRegionRange> RegionLayout(std::span<const std::int32_t> Boundaries, bool S3Mode);
