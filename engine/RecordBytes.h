#pragma once
// Small helpers on the decoded bytes of a record, shared by the line decoder
// and its shortcut for whole lines.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace RecordBytes {

// S2 address of buffer offset 0.
inline constexpr std::int64_t kS2AddressBase = 0x410000;

inline std::uint32_t BigEndian(const std::uint8_t* Bytes, int Count) noexcept
{
    std::uint32_t Value = 0;
    for (int Index = 0; Index < Count; ++Index)
        Value = (Value << 8) | Bytes[Index];
    return Value;
}

// Count bytes, 0 to 255, in steps of sixteen from the start, then the rest:
// bytes that were just stored sixteen at a time are each read where they were
// stored (a read across two stores waits until both are done). Destination
// may be null when Count is 0.
inline void CopyInSixteens(std::uint8_t* Destination, const std::uint8_t* Source, std::size_t Count) noexcept
{
    for (; Count >= 16; Count -= 16, Destination += 16, Source += 16)
        std::memcpy(Destination, Source, 16);
    if (Count > 0)
        std::memcpy(Destination, Source, Count);
}

}  // namespace RecordBytes
