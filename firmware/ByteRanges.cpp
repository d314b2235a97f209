#include "ByteRanges.h"

#include <algorithm>
#include <cstddef>

std::vector<TByteRange> MergedRanges(std::vector<TByteRange> Ranges)
{
    std::sort(Ranges.begin(), Ranges.end(),
              [](const TByteRange& A, const TByteRange& B) { return A.Offset < B.Offset; });
    std::vector<TByteRange> Merged;
    for (const TByteRange& Range : Ranges)
        AppendRange(Merged, Range.Offset, Range.Length);
    return Merged;
}

std::vector<TByteRange> Uncovered(const std::vector<TByteRange>& Wanted, const std::vector<TByteRange>& Covered)
{
    std::vector<TByteRange> Missing;
    auto Cover = Covered.begin();
    for (const TByteRange& Range : Wanted) {
        std::int64_t At = Range.Offset;
        const std::int64_t End = EndOf(Range);
        while (Cover != Covered.end() && EndOf(*Cover) <= At)
            ++Cover;
        for (auto Next = Cover; At < End; ++Next) {
            const std::int64_t Gap = Next == Covered.end() ? End : std::min<std::int64_t>(Next->Offset, End);
            if (Gap > At)
                Missing.push_back({static_cast<std::int32_t>(At), static_cast<std::int32_t>(Gap - At)});
            if (Next == Covered.end())
                break;
            At = std::max(At, EndOf(*Next));
        }
    }
    return Missing;
}

std::vector<TByteRange> DifferingRanges(std::span<const std::uint8_t> First,
                                        std::span<const std::uint8_t> Second)
{
    std::vector<TByteRange> Ranges;
    const std::size_t Common = std::min(First.size(), Second.size());
    for (std::size_t At = 0; At < Common;) {
        if (First[At] == Second[At]) {
            ++At;
            continue;
        }
        const std::size_t Start = At;
        while (At < Common && First[At] != Second[At])
            ++At;
        Ranges.push_back({static_cast<std::int32_t>(Start), static_cast<std::int32_t>(At - Start)});
    }
    const std::size_t Longer = std::max(First.size(), Second.size());
    if (Longer > Common)
        Ranges.push_back({static_cast<std::int32_t>(Common), static_cast<std::int32_t>(Longer - Common)});
    return Ranges;
}
