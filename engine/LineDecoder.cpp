#include "LineDecoder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Abort.h"
#include "EngineMessages.h"
#include "ErrorBox.h"
#include "HexDecoding.h"
#include "HexDigits.h"
#include "HexRuns.h"
#include "SRecord.h"

namespace {

// S2 address of buffer offset 0.
constexpr std::int64_t kS2AddressBase = 0x410000;

std::uint32_t BigEndian(const std::uint8_t* Bytes, int Count) noexcept
{
    std::uint32_t Value = 0;
    for (int Index = 0; Index < Count; ++Index)
        Value = (Value << 8) | Bytes[Index];
    return Value;
}

// Count bytes, 0 to 255, without a call for the usual lengths of 16 to 32:
// two copies of sixteen that overlap in the middle.
void CopyBytes(std::uint8_t* Destination, const std::uint8_t* Source, std::size_t Count) noexcept
{
    if (Count == 0)
        return;  // Destination is null then
    if (Count >= 16 && Count <= 32) {
        std::memcpy(Destination, Source, 16);
        std::memcpy(Destination + Count - 16, Source + Count - 16, 16);
        return;
    }
    std::memcpy(Destination, Source, Count);
}

// The pairs of a record line from its count on. The full records of S3 and
// S2 files get a decoder unrolled for their length.
bool DecodeRecordPairs(const char* Digits, std::size_t Pairs, std::uint8_t* Out, unsigned& Sum) noexcept
{
    switch (Pairs) {
    case 6 + 32: return HexRuns::Decode(Digits, 6 + 32, Out, Sum);
    case 5 + 16: return HexRuns::Decode(Digits, 5 + 16, Out, Sum);
    default: return HexRuns::Decode(Digits, Pairs, Out, Sum);
    }
}

// The length of Text up to and with a line end at End; 0 when none is there.
std::size_t LengthWithLineEndAt(std::string_view Text, std::size_t End) noexcept
{
    if (Text.size() > End && Text[End] == '\n')
        return End + 1;
    if (Text.size() > End + 1 && Text[End] == '\r' && Text[End + 1] == '\n')
        return End + 2;
    return 0;
}

}  // namespace

TLineDecoder::TLineDecoder(TSRecord& Owner, std::uint8_t* Buffer, std::int32_t BufferSize) noexcept
    : FOwner(Owner), FBuffer(Buffer), FBufferSize(BufferSize)
{
}

bool TLineDecoder::Decode(std::string_view Line)
{
    // The pairs start behind the two type characters.
    const std::string_view Digits = Line.substr(std::min<std::size_t>(Line.size(), 2));
    FPresent = std::min(Digits.size() / 2, kMostPairsRead);
    FValid = DecodeHexPairs(Digits.data(), FPresent, FBytes.data());
    FNext = 0;
    switch (Line.size() < 2 ? '\0' : Line[1]) {
    case '0': return DecodeS0();
    case '2': return DecodeS2();
    case '3': return DecodeS3();
    case '7': return DecodeS7();
    case '8': return DecodeS8();
    default: ErrorAbort(kInvalidSRecordFormat);
    }
}

std::size_t TLineDecoder::TakeWholeLine(std::string_view Text)
{
    if (Text.size() < 4 || (Text[0] != 'S' && Text[0] != 's'))
        return 0;
    const char Kind = Text[1];
    if (Kind != '2' && Kind != '3')
        return 0;
    // The count byte and the bytes it counts, which end the line. A count
    // below the address and checksum bytes would wrap round to a length far
    // past the end of the line.
    const unsigned Count = HexDigits::PairValue(Text[2], Text[3]);
    if (Count > 0xFF || Count < (Kind == '3' ? 5u : 3u))
        return 0;
    const std::size_t Pairs = Count + 1;
    const std::size_t Length = LengthWithLineEndAt(Text, 2 + 2 * Pairs);
    unsigned Sum = 0;
    if (Length == 0 || !DecodeRecordPairs(Text.data() + 2, Pairs, FBytes.data(), Sum))
        return 0;

    if (Kind == '3') {
        // Count - 5 data bytes, checksum verified.
        const auto Offset = static_cast<std::int32_t>(BigEndian(&FBytes[1], 4));
        const std::size_t Stored = Count - 5;
        if ((Sum & 0xFF) != 0xFF || !Fits(Offset, Stored))
            return 0;
        CopyBytes(BufferAt(Offset, Stored), &FBytes[5], Stored);
        FExtent = Offset + static_cast<std::int32_t>(Stored);
    } else {
        // Count - 3 bytes: the data and the record's own checksum, unverified.
        const std::int64_t Offset = std::int64_t{BigEndian(&FBytes[1], 3)} - kS2AddressBase;
        const std::size_t Stored = Count - 3;
        if (!ExtentHasRoomFor(Stored) || !Fits(Offset, Stored))
            return 0;
        CopyBytes(BufferAt(Offset, Stored), &FBytes[4], Stored);
        FExtent += static_cast<std::int32_t>(Stored);
    }
    // As Decode leaves them, for RecordOf.
    FPresent = FValid = FNext = Pairs;
    return Length;
}

bool TLineDecoder::DecodeS0()
{
    const std::uint8_t Count = ReadHexByte();
    if (Count < 4)
        return true;
    ReadAddress(2);
    std::array<std::uint8_t, 255> Name;
    const std::size_t Length = Count - 3u;
    ReadBytesInto(Name.data(), Length);
    ReadHexByte();
    // The name is taken even when the checksum then fails.
    FOwner.SetSRecordName(std::string(reinterpret_cast<const char*>(Name.data()), Length));
    return ChecksumMatches();
}

bool TLineDecoder::DecodeS2()
{
    if (TakeWholeS2())
        return true;
    const std::uint8_t Count = ReadHexByte();
    const std::int64_t Offset = std::int64_t{ReadAddress(3)} - kS2AddressBase;
    // count - 3 bytes: the data and the record's own checksum.
    const std::size_t Length = static_cast<std::uint8_t>(Count - 3u);
    ReadBytesInto(ClaimS2Buffer(Offset, Length), Length);
    ReadHexByte();  // past the end of a standard line, so 0
    FExtent += static_cast<std::int32_t>(Length);
    return true;
}

bool TLineDecoder::DecodeS3()
{
    if (bool ChecksumMatched = false; TakeWholeS3(ChecksumMatched))
        return ChecksumMatched;
    const std::uint8_t Count = ReadHexByte();
    const auto Offset = static_cast<std::int32_t>(ReadAddress(4));
    const std::size_t Length = static_cast<std::uint8_t>(Count - 5u);
    ReadBytesInto(ClaimBuffer(Offset, Length), Length);
    ReadHexByte();
    FExtent = Offset + static_cast<std::int32_t>(Length);
    return ChecksumMatches();
}

// What DecodeS2 does, when no pair it reads is missing or malformed: the pair
// read past the data, too, is on the line (or the line ends there) and well formed.
bool TLineDecoder::TakeWholeS2()
{
    if (FValid != FPresent || FPresent < 4)
        return false;
    const std::size_t Length = static_cast<std::uint8_t>(FBytes[0] - 3u);
    if (FPresent < 4 + Length)
        return false;
    const std::int64_t Offset = std::int64_t{BigEndian(&FBytes[1], 3)} - kS2AddressBase;
    CopyBytes(ClaimS2Buffer(Offset, Length), &FBytes[4], Length);
    FNext = std::min(FPresent, 5 + Length);
    FExtent += static_cast<std::int32_t>(Length);
    return true;
}

// What DecodeS3 does, when every pair it reads is on the line and well formed.
bool TLineDecoder::TakeWholeS3(bool& ChecksumMatched)
{
    if (FValid == 0)
        return false;
    const std::size_t Length = static_cast<std::uint8_t>(FBytes[0] - 5u);
    if (FValid < 6 + Length)
        return false;
    const auto Offset = static_cast<std::int32_t>(BigEndian(&FBytes[1], 4));
    CopyBytes(ClaimBuffer(Offset, Length), &FBytes[5], Length);
    FNext = 6 + Length;
    FExtent = Offset + static_cast<std::int32_t>(Length);
    ChecksumMatched = ChecksumMatches();
    return true;
}

bool TLineDecoder::DecodeS7()
{
    const std::uint8_t Count = ReadHexByte();
    if (Count != 5)
        return true;
    const std::uint32_t Address = ReadAddress(4);
    ReadHexByte();
    FOwner.SetStartAddress(static_cast<std::int32_t>(Address));
    return ChecksumMatches();
}

bool TLineDecoder::DecodeS8()
{
    const std::uint8_t Count = ReadHexByte();
    if (Count != 4)
        return true;
    const std::uint32_t Address = ReadAddress(3);
    ReadHexByte();
    FOwner.SetStartAddress(static_cast<std::int32_t>(Address));
    return true;
}

TLoadedRecord TLineDecoder::RecordOf(std::string_view Line) const noexcept
{
    // Count and address as the decoder read them: a pair missing at the end
    // of the line read as 0.
    const auto Pair = [this](std::size_t Index) -> std::uint8_t { return Index < FPresent ? FBytes[Index] : 0; };
    const std::array<std::uint8_t, 4> Address{Pair(1), Pair(2), Pair(3), Pair(4)};
    const char Kind = Line[1];
    switch (Kind) {
    case '2':
        return {Kind, static_cast<std::int32_t>(std::int64_t{BigEndian(Address.data(), 3)} - kS2AddressBase),
                static_cast<std::uint8_t>(Pair(0) - 3u), CountedBytesSumToFF()};
    case '3':  // refused by the loader when its checksum fails
        return {Kind, static_cast<std::int32_t>(BigEndian(Address.data(), 4)), static_cast<std::uint8_t>(Pair(0) - 5u),
                true};
    default:
        return {Kind, 0, 0, CountedBytesSumToFF()};
    }
}

bool TLineDecoder::CountedBytesSumToFF() const noexcept
{
    // The count byte and the count bytes it counts; those missing at the end
    // of the line add 0, a malformed one fails.
    const std::size_t Counted = std::min<std::size_t>(std::size_t{FPresent > 0 ? FBytes[0] : 0u} + 1, FPresent);
    return Counted <= FValid && (SumOfBytes(FBytes.data(), Counted) & 0xFF) == 0xFF;
}

std::uint8_t TLineDecoder::ReadHexByte()
{
    // Past the end of the line a byte reads as 0, and reading stays there.
    if (FNext == FPresent)
        return 0;
    if (FNext == FValid)
        ErrorAbort(kIncorrectByteValue);
    return FBytes[FNext++];
}

std::uint32_t TLineDecoder::ReadAddress(int Bytes)
{
    std::uint32_t Address = 0;
    for (int Index = 0; Index < Bytes; ++Index)
        Address = (Address << 8) | ReadHexByte();
    return Address;
}

void TLineDecoder::ReadBytesInto(std::uint8_t* Destination, std::size_t Count)
{
    if (Count == 0)
        return;
    const std::size_t Present = std::min(Count, FPresent - FNext);
    const std::size_t Valid = std::min(Present, FValid > FNext ? FValid - FNext : 0);
    std::memcpy(Destination, FBytes.data() + FNext, Valid);
    // The bytes before a malformed pair stay stored.
    if (Valid < Present)
        ErrorAbort(kIncorrectByteValue);
    FNext += Present;
    if (Present < Count)
        std::memset(Destination + Present, 0, Count - Present);
}

bool TLineDecoder::ChecksumMatches() const noexcept
{
    // Count, address, data and checksum bytes: every pair read so far. Pairs
    // missing at the end of the line add 0.
    return (SumOfBytes(FBytes.data(), FNext) & 0xFF) == 0xFF;
}

bool TLineDecoder::Fits(std::int64_t Offset, std::size_t Length) const noexcept
{
    return Offset >= 0 && Offset + static_cast<std::int64_t>(Length) <= FBufferSize;
}

bool TLineDecoder::ExtentHasRoomFor(std::size_t Length) const noexcept
{
    // The S2 extent is a running sum; it must stay a valid byte count.
    return std::int64_t{FExtent} + static_cast<std::int64_t>(Length) <= FBufferSize;
}

std::uint8_t* TLineDecoder::BufferAt(std::int64_t Offset, std::size_t Length) const noexcept
{
    return Length == 0 ? nullptr : FBuffer + Offset;
}

std::uint8_t* TLineDecoder::ClaimBuffer(std::int64_t Offset, std::size_t Length, std::int64_t AddressOfZero)
{
    if (!Fits(Offset, Length))
        RefuseRecord(Offset + AddressOfZero);
    return BufferAt(Offset, Length);
}

std::uint8_t* TLineDecoder::ClaimS2Buffer(std::int64_t Offset, std::size_t Length)
{
    if (!ExtentHasRoomFor(Length))
        RefuseRecord(Offset + kS2AddressBase);
    return ClaimBuffer(Offset, Length, kS2AddressBase);
}

void TLineDecoder::RefuseRecord(std::int64_t Address)
{
    FOwner.FRefusedRecordAddress = static_cast<std::uint32_t>(Address);
    if (FOwner.OnOutOfMemory)
        FOwner.OnOutOfMemory(&FOwner);
    Abort();
}
