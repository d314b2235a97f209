#pragma once
// What a load has stored in a buffer that nobody filled beforehand, kept as a
// few runs of bytes, so that the bytes no record stores can be filled
// afterwards: the buffer then ends up as if it had been filled first, and the
// stored bytes are not written twice. Records come in ascending order in
// nearly every file, so a record usually just lengthens the run before it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class TStoredRuns {
public:
    // Without a Fill the buffer counts as filled already, and nothing is
    // tracked or written.
    TStoredRuns(std::uint8_t* Buffer, std::size_t Size, std::optional<std::uint8_t> Fill) noexcept;
    // Fills what is still unfilled, so that a load that fails leaves the
    // buffer as it would leave a filled one.
    ~TStoredRuns() { FillTheRest(); }
    TStoredRuns(const TStoredRuns&) = delete;
    TStoredRuns& operator=(const TStoredRuns&) = delete;

    // Bytes [Offset, Offset + Length), inside the buffer, are stored whole.
    void Stored(std::size_t Offset, std::size_t Length) noexcept
    {
        if (!FFill)
            return;
        // Most records go on where the one before ended, or from just before
        // (an S2 record's checksum byte, which the next record's data replaces).
        const std::size_t End = Offset + Length;
        if (Offset >= FOpenBegin && Offset <= FOpenEnd && End < FOpenLimit) {
            FOpenEnd = std::max(FOpenEnd, End);
            return;
        }
        Add(Offset, End);
    }

    // Bytes [Offset, Offset + Length) are about to be stored, but the store
    // may stop part way: those of them not stored before are filled first.
    void Claimed(std::size_t Offset, std::size_t Length) noexcept;

    // Fills every byte not stored; from then on the whole buffer counts as stored.
    void FillTheRest() noexcept;

private:
    struct TRun {
        std::size_t Begin;
        std::size_t End;
    };
    // More runs than this are merged into one, their gaps filled.
    static constexpr std::size_t kMostRuns = 64;

    void Add(std::size_t Begin, std::size_t End) noexcept;
    void FillGapsIn(std::size_t Begin, std::size_t End) noexcept;
    // The run at Index takes the records that continue it; the one before
    // gets its end back.
    void Open(std::size_t Index) noexcept;
    void Close() noexcept;

    std::uint8_t* FBuffer;
    std::size_t FSize;
    std::optional<std::uint8_t> FFill;
    // Ascending and apart from each other; the end of the run that the last
    // record went into is FOpenEnd while that run is open.
    std::array<TRun, kMostRuns> FRuns{};
    std::size_t FCount = 0;
    std::size_t FOpen = 0;
    std::size_t FOpenBegin = 1;  // no run open: no offset lies in [1, 0] ...
    std::size_t FOpenEnd = 0;
    std::size_t FOpenLimit = 0;  // ... and nothing ends below 0
};
