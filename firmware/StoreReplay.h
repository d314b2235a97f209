#pragma once
// What a load left in the image, worked out from the stores of its data
// records in the order they were made: the last store to a byte decides, as
// in the loader's buffer. An S2 record stores its checksum byte behind its
// data, where the next record in ascending order puts its first data byte;
// out of order it may stay on a byte of data. A byte that two records store
// with different values is a contradiction: the file says two things of it.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ByteRanges.h"

// One data record's store, in the records' own offsets.
struct TRecordStore {
    std::int32_t Offset;
    std::int32_t Length;      // bytes stored
    std::int32_t DataLength;  // of them data: all but an S2 record's checksum byte
    std::int32_t Line;
    std::string_view Text;    // the record's line, for its bytes when they are needed
};

// An S2 record's checksum byte that no later store replaced.
struct TLeftChecksum {
    std::int32_t Offset;
    std::int32_t Line;
    bool operator==(const TLeftChecksum&) const = default;
};

// Bytes [Offset, Offset + Length) that Line stores with other values than
// EarlierLine did; the values are those of the first byte.
struct TContradiction {
    std::int32_t Offset;
    std::int32_t Length;
    std::int32_t EarlierLine;
    std::int32_t Line;
    std::uint8_t EarlierValue;
    std::uint8_t Value;
    bool operator==(const TContradiction&) const = default;
};

struct TStoreReplay {
    std::vector<TByteRange> Data;                // last stored as data; ascending, merged
    std::vector<TLeftChecksum> LeftChecksums;    // ascending by offset
    std::vector<TContradiction> Contradictions;  // in the order of the later line
};

// Records in ascending order without overlapping data, nearly every file,
// worked out as they load, without keeping them: each store begins at or
// behind the end of every store before it, or on the checksum byte that the
// one before left at its end, with data.
class TAscendingReplay {
public:
    // False, taking nothing, for a store out of that order: the stores then
    // go to ReplayStores.
    bool Add(const TRecordStore& Store);
    TStoreReplay Finish();

private:
    TStoreReplay FReplay;
    std::int64_t FEnd = 0;
    bool FChecksumPending = false;  // the last store's checksum byte, at FEnd - 1
    std::int32_t FChecksumLine = 0;
};

// Stores in any order, worked out byte by byte over the span they cover.
TStoreReplay ReplayStores(std::span<const TRecordStore> Stores);
