#include "LineDecoder.h"

#include <array>
#include <cstring>
#include <string>

#include "Abort.h"
#include "EngineMessages.h"
#include "ErrorBox.h"
#include "HexDigits.h"
#include "SRecord.h"

namespace {

// S2 address of buffer offset 0.
constexpr std::int64_t kS2AddressBase = 0x410000;

}  // namespace

TLineDecoder::TLineDecoder(TSRecord& Owner, std::uint8_t* Buffer, std::int32_t BufferSize) noexcept
    : FOwner(Owner), FBuffer(Buffer), FBufferSize(BufferSize)
{
}

bool TLineDecoder::Decode(std::string_view Line)
{
    FLine = Line.data();
    FLength = Line.size();
    FPosition = 2;  // the first count digit
    FSum = 0;
    switch (Line.size() < 2 ? '\0' : Line[1]) {
    case '0': return DecodeS0();
    case '2': return DecodeS2();
    case '3': return DecodeS3();
    case '7': return DecodeS7();
    case '8': return DecodeS8();
    default: ErrorAbort(kInvalidSRecordFormat);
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
    const std::int64_t Offset = std::int64_t{ReadAddress(3)} - kS2AddressBase;
    // count - 3 bytes: the data and the record's own checksum.
    const std::size_t Length = static_cast<std::uint8_t>(Count - 3u);
    // The extent is a running sum here; it must stay a valid byte count.
    if (std::int64_t{FExtent} + static_cast<std::int64_t>(Length) > FBufferSize)
        RefuseRecord();
    ReadBytesInto(ClaimBuffer(Offset, Length), Length);
    ReadHexByte();  // past the end of a standard line, so 0
    FExtent += static_cast<std::int32_t>(Length);
    return true;
}

bool TLineDecoder::DecodeS3()
{
    const std::uint8_t Count = ReadHexByte();
    const auto Offset = static_cast<std::int32_t>(ReadAddress(4));
    const std::size_t Length = static_cast<std::uint8_t>(Count - 5u);
    ReadBytesInto(ClaimBuffer(Offset, Length), Length);
    ReadHexByte();
    FExtent = Offset + static_cast<std::int32_t>(Length);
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

std::uint8_t TLineDecoder::ReadHexByte()
{
    if (FLength < FPosition + 2)
        return 0;
    const unsigned Value = HexDigits::PairValue(FLine[FPosition], FLine[FPosition + 1]);
    if (Value > 0xFF)
        ErrorAbort(kIncorrectByteValue);
    FPosition += 2;
    FSum += Value;
    return static_cast<std::uint8_t>(Value);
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
    const std::size_t PairsLeft = FLength > FPosition ? (FLength - FPosition) / 2 : 0;
    const std::size_t Present = Count < PairsLeft ? Count : PairsLeft;
    const char* Digits = FLine + FPosition;
    unsigned Sum = 0;
    for (std::size_t Index = 0; Index < Present; ++Index) {
        const unsigned Value = HexDigits::PairValue(Digits[2 * Index], Digits[2 * Index + 1]);
        if (Value > 0xFF)
            ErrorAbort(kIncorrectByteValue);
        Destination[Index] = static_cast<std::uint8_t>(Value);
        Sum += Value;
    }
    FPosition += 2 * Present;
    FSum += Sum;
    if (Present < Count)
        std::memset(Destination + Present, 0, Count - Present);
}

bool TLineDecoder::ChecksumMatches()
{
    return (FSum & 0xFF) == 0xFF;
}

std::uint8_t* TLineDecoder::ClaimBuffer(std::int64_t Offset, std::size_t Length)
{
    if (Offset < 0 || Offset + static_cast<std::int64_t>(Length) > FBufferSize)
        RefuseRecord();
    return Length == 0 ? FBuffer : FBuffer + Offset;
}

void TLineDecoder::RefuseRecord()
{
    if (FOwner.OnOutOfMemory)
        FOwner.OnOutOfMemory(&FOwner);
    Abort();
}
