#include "LineDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Failure.h"
#include "HexDecoding.h"
#include "RecordBytes.h"
#include "SRecord.h"

TLineDecoder::TLineDecoder(TSRecord& Owner, std::uint8_t* Buffer, std::int32_t BufferSize,
                           TStoredRuns& Stored) noexcept
    : FOwner(Owner), FBuffer(Buffer), FBufferSize(BufferSize), FStored(Stored)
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
    default: Fail(TMessage::InvalidSRecordFormat);
    }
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
    const std::uint8_t Count = ReadHexByte();
    const std::int64_t Offset = S2Offset(ReadAddress(3));
    const std::size_t Length = S2Length(Count);
    ReadBytesInto(ClaimS2Buffer(Offset, Length), Length);
    ReadHexByte();  // past the end of a standard line, so 0
    StoredS2(Offset, Length);
    return true;
}

bool TLineDecoder::DecodeS3()
{
    const std::uint8_t Count = ReadHexByte();
    const auto Offset = static_cast<std::int32_t>(ReadAddress(4));
    const std::size_t Length = S3Length(Count);
    ReadBytesInto(ClaimBuffer(Offset, Length), Length);
    ReadHexByte();
    StoredS3(Offset, Length);
    return ChecksumMatches();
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
        return {Kind, static_cast<std::int32_t>(S2Offset(RecordBytes::BigEndian(Address.data(), 3))),
                static_cast<std::uint8_t>(S2Length(Pair(0))), CountedBytesSumToFF(), Line};
    case '3':  // refused by the loader when its checksum fails
        return {Kind, static_cast<std::int32_t>(RecordBytes::BigEndian(Address.data(), 4)),
                static_cast<std::uint8_t>(S3Length(Pair(0))), true, Line};
    default:
        return {Kind, 0, 0, CountedBytesSumToFF(), Line};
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
        Fail(TMessage::IncorrectByteValue);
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
        Fail(TMessage::IncorrectByteValue);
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
    FStored.Claimed(static_cast<std::size_t>(Offset), Length);
    return BufferAt(Offset, Length);
}

std::uint8_t* TLineDecoder::ClaimS2Buffer(std::int64_t Offset, std::size_t Length)
{
    if (!ExtentHasRoomFor(Length))
        RefuseRecord(Offset + RecordBytes::kS2AddressBase);
    return ClaimBuffer(Offset, Length, RecordBytes::kS2AddressBase);
}

void TLineDecoder::RefuseRecord(std::int64_t Address)
{
    char Why[96];
    std::snprintf(Why, sizeof Why, "the record at 0x%08X does not fit in the image of %d bytes",
                  static_cast<unsigned>(Address), static_cast<int>(FBufferSize));
    FOwner.RaiseByEvent(FOwner.OnOutOfMemory, Why);
}
