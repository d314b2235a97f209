#include "StoredRuns.h"

#include <algorithm>
#include <cstring>

TStoredRuns::TStoredRuns(std::uint8_t* Buffer, std::size_t Size, std::optional<std::uint8_t> Fill) noexcept
    : FBuffer(Buffer), FSize(Size), FFill(Fill)
{
}

void TStoredRuns::Claimed(std::size_t Offset, std::size_t Length) noexcept
{
    if (!FFill)
        return;
    Close();
    FillGapsIn(Offset, Offset + Length);
    Add(Offset, Offset + Length);
}

void TStoredRuns::FillTheRest() noexcept
{
    if (!FFill)
        return;
    Close();
    FillGapsIn(0, FSize);
    FRuns[0] = {0, FSize};
    FCount = 1;
    Open(0);
}

void TStoredRuns::Open(std::size_t Index) noexcept
{
    FOpen = Index;
    FOpenBegin = FRuns[Index].Begin;
    FOpenEnd = FRuns[Index].End;
    // A record that reaches the next run merges with it the long way.
    FOpenLimit = Index + 1 < FCount ? FRuns[Index + 1].Begin : FSize + 1;
}

void TStoredRuns::Close() noexcept
{
    if (FCount > 0)
        FRuns[FOpen].End = FOpenEnd;
}

void TStoredRuns::FillGapsIn(std::size_t Begin, std::size_t End) noexcept
{
    std::size_t From = Begin;
    for (std::size_t Index = 0; Index < FCount && From < End; ++Index) {
        const TRun& Run = FRuns[Index];
        if (Run.End <= From)
            continue;
        if (Run.Begin >= End)
            break;
        if (Run.Begin > From)
            std::memset(FBuffer + From, *FFill, Run.Begin - From);
        From = Run.End;
    }
    if (From < End)
        std::memset(FBuffer + From, *FFill, End - From);
}

void TStoredRuns::Add(std::size_t Begin, std::size_t End) noexcept
{
    if (Begin == End)
        return;
    Close();
    // The runs that overlap [Begin, End) or touch it merge with it.
    std::size_t First = 0;
    while (First < FCount && FRuns[First].End < Begin)
        ++First;
    std::size_t Last = First;
    for (; Last < FCount && FRuns[Last].Begin <= End; ++Last) {
        Begin = std::min(Begin, FRuns[Last].Begin);
        End = std::max(End, FRuns[Last].End);
    }
    if (First == Last && FCount == kMostRuns) {
        // Records all over the buffer: what lies below the highest run
        // becomes one run, its gaps filled now.
        const std::size_t Highest = FRuns[FCount - 1].End;
        FillGapsIn(0, Highest);
        FRuns[0] = {0, Highest};
        FCount = 1;
        Open(0);
        Add(Begin, End);
        return;
    }
    if (First == Last) {
        std::copy_backward(FRuns.begin() + static_cast<std::ptrdiff_t>(First),
                           FRuns.begin() + static_cast<std::ptrdiff_t>(FCount),
                           FRuns.begin() + static_cast<std::ptrdiff_t>(FCount + 1));
        ++FCount;
    } else {
        std::copy(FRuns.begin() + static_cast<std::ptrdiff_t>(Last), FRuns.begin() + static_cast<std::ptrdiff_t>(FCount),
                  FRuns.begin() + static_cast<std::ptrdiff_t>(First + 1));
        FCount -= Last - First - 1;
    }
    FRuns[First] = {Begin, End};
    Open(First);
}
