#include "RecordFormat.h"

#include "RecordText.h"

namespace {

// A data record: count, the Width low bytes of Address (most significant
// first), the data, checksum. Inline, so that each record kind gets its own.
inline char* FormatDataRecord(char* Out, char Kind, int Width, std::uint32_t Address, const std::uint8_t* Data,
                              std::size_t Count, bool ReverseEachWord) noexcept
{
    TRecordText Text(Out, Kind, static_cast<unsigned>(Count) + static_cast<unsigned>(Width) + 1);
    Text.Address(Address, Width);
    Text.Run(Data, Count, ReverseEachWord);
    return Text.Finish();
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
