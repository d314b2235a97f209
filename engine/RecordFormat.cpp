#include "RecordFormat.h"

#include <cstring>

#include "HexDigits.h"

namespace {

// Writes records field by field, summing every byte for the checksum.
class TRecordText {
public:
    TRecordText(char* Out, char Kind, unsigned Count) noexcept : FOut(Out)
    {
        FOut[0] = 'S';
        FOut[1] = Kind;
        FOut += 2;
        Byte(Count);
    }

    void Byte(unsigned Value) noexcept
    {
        std::memcpy(FOut, HexDigits::ByteDigits[Value & 0xFF].data(), 2);
        FOut += 2;
        FSum += Value;
    }

    // The low Bytes bytes of Value, most significant first.
    void Address(std::uint32_t Value, int Bytes) noexcept
    {
        for (int Shift = 8 * (Bytes - 1); Shift >= 0; Shift -= 8)
            Byte((Value >> Shift) & 0xFF);
    }

    char* Finish() noexcept
    {
        Byte(~FSum & 0xFF);
        FOut[0] = '\r';
        FOut[1] = '\n';
        return FOut + 2;
    }

private:
    char* FOut;
    unsigned FSum = 0;
};

}  // namespace

char* FormatS3Record(char* Out, std::uint32_t Address, const std::uint8_t* Data, std::size_t Count) noexcept
{
    TRecordText Text(Out, '3', static_cast<unsigned>(Count + 5));
    Text.Address(Address, 4);
    const std::size_t WholeWords = Count & ~std::size_t{3};
    for (std::size_t Index = 0; Index < WholeWords; Index += 4) {
        Text.Byte(Data[Index + 3]);
        Text.Byte(Data[Index + 2]);
        Text.Byte(Data[Index + 1]);
        Text.Byte(Data[Index]);
    }
    for (std::size_t Index = Count; Index > WholeWords; --Index)
        Text.Byte(Data[Index - 1]);
    return Text.Finish();
}

char* FormatS2Record(char* Out, std::uint32_t Address, const std::uint8_t* Data, std::size_t Count) noexcept
{
    TRecordText Text(Out, '2', static_cast<unsigned>(Count + 4));
    Text.Address(Address, 3);
    for (std::size_t Index = 0; Index < Count; ++Index)
        Text.Byte(Data[Index]);
    return Text.Finish();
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
