#include "RecordFormat.h"

#include <cstring>

#include "HexDigits.h"
#include "HexRuns.h"
#include "RecordText.h"

namespace {

// "S", the kind and the count byte's digits; returns where the address goes.
char* BeginRecord(char* Out, char Kind, unsigned Count) noexcept
{
    Out[0] = 'S';
    Out[1] = Kind;
    std::memcpy(Out + 2, HexDigits::ByteDigits[Count & 0xFF].data(), 2);
    return Out + 4;
}

// The checksum of a record whose bytes sum to Sum, and the line end.
char* FinishRecord(char* Out, unsigned Sum) noexcept
{
    std::memcpy(Out, HexDigits::ByteDigits[~Sum & 0xFF].data(), 2);
    Out[2] = '\r';
    Out[3] = '\n';
    return Out + 4;
}

// A data record: count, the Width low bytes of Address (most significant
// first), the data, checksum. Inline, so that each record kind gets its own.
inline char* FormatDataRecord(char* Out, char Kind, int Width, std::uint32_t Address, const std::uint8_t* Data,
                              std::size_t Count, bool ReverseEachWord) noexcept
{
    unsigned Sum = static_cast<unsigned>(Count) + static_cast<unsigned>(Width) + 1;
    Out = BeginRecord(Out, Kind, Sum);
    for (int Shift = 8 * (Width - 1); Shift >= 0; Shift -= 8) {
        const unsigned Byte = (Address >> Shift) & 0xFF;
        std::memcpy(Out, HexDigits::ByteDigits[Byte].data(), 2);
        Out += 2;
        Sum += Byte;
    }
    Sum += HexRuns::Encode(Data, Count, Out, ReverseEachWord);
    return FinishRecord(Out + 2 * Count, Sum);
}

}  // namespace

// The full records, nearly all of a file, get code of their own length.
char* FormatS3Record(char* Out, std::uint32_t Address, const std::uint8_t* Data, std::size_t Count) noexcept
{
    if (Count == kS3DataBytes)
        return FormatDataRecord(Out, '3', 4, Address, Data, kS3DataBytes, true);
    return FormatDataRecord(Out, '3', 4, Address, Data, Count, true);
}

char* FormatS2Record(char* Out, std::uint32_t Address, const std::uint8_t* Data, std::size_t Count) noexcept
{
    if (Count == kS2DataBytes)
        return FormatDataRecord(Out, '2', 3, Address, Data, kS2DataBytes, false);
    return FormatDataRecord(Out, '2', 3, Address, Data, Count, false);
}

char* FormatS0Record(char* Out, std::string_view Name) noexcept
{
    if (Name.empty()) {
        TRecordText Text(Out, '0', 4);
        Text.Address(0, 2);
        Text.Byte(0);
        return Text.Finish();
    }
    if (Name.size() > kLongestHeaderName)
        Name = Name.substr(0, kLongestHeaderName);
    TRecordText Text(Out, '0', static_cast<unsigned>(Name.size() + 3));
    Text.Address(0, 2);
    for (const char Character : Name)
        Text.Byte(static_cast<unsigned char>(Character));
    return Text.Finish();
}

char* FormatS7Record(char* Out, std::uint32_t StartAddress) noexcept
{
    TRecordText Text(Out, '7', 5);
    Text.Address(StartAddress, 4);
    return Text.Finish();
}

char* FormatS8Record(char* Out, std::uint32_t StartAddress) noexcept
{
    TRecordText Text(Out, '8', 4);
    Text.Address(StartAddress, 3);
    return Text.Finish();
}

std::size_t DataRecordsTextLength(std::size_t Count, bool S3Mode) noexcept
{
    const std::size_t PerRecord = S3Mode ? kS3DataBytes : kS2DataBytes;
    const std::size_t LineFrame = S3Mode ? 16 : 14;  // type, count, address, checksum, CR LF
    const std::size_t Records = (Count + PerRecord - 1) / PerRecord;
    return Records * LineFrame + 2 * Count;
}
