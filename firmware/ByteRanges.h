#pragma once
// Runs of image offsets: what records stored, what a layout writes, what no
// record holds, where two images differ.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

// Image bytes [Offset, Offset + Length).
struct TByteRange {
    std::int32_t Offset;
    std::int32_t Length;
    bool operator==(const TByteRange&) const = default;
};

inline std::int64_t EndOf(const TByteRange& Range) noexcept
{
    return std::int64_t{Range.Offset} + Range.Length;
}

// Ranges ascending as records follow each other: extends the last range
// when [Offset, Offset + Length) starts inside it or right behind it, else
// appends it. Inline: the replay of a load calls it for every record.
inline void AppendRange(std::vector<TByteRange>& Ranges, std::int32_t Offset, std::int32_t Length)
{
    if (Length <= 0)
        return;
    if (!Ranges.empty()) {
        TByteRange& Last = Ranges.back();
        const std::int64_t LastEnd = std::int64_t{Last.Offset} + Last.Length;
        if (Offset >= Last.Offset && Offset <= LastEnd) {
            Last.Length = static_cast<std::int32_t>(std::max<std::int64_t>(LastEnd, std::int64_t{Offset} + Length) -
                                                    Last.Offset);
            return;
        }
    }
    Ranges.push_back({Offset, Length});
}

// Ranges in any order, sorted, with what touches merged.
std::vector<TByteRange> MergedRanges(std::vector<TByteRange> Ranges);

// The parts of the Wanted ranges that no Covered range holds; both ascending
// and merged.
std::vector<TByteRange> Uncovered(const std::vector<TByteRange>& Wanted, const std::vector<TByteRange>& Covered);

// The runs of offsets where the images differ; a longer image differs from a
// shorter one by its tail.
std::vector<TByteRange> DifferingRanges(std::span<const std::uint8_t> First,
                                        std::span<const std::uint8_t> Second);
