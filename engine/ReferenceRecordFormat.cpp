// The data records as the plain writer formats them, one byte at a time: the
// reference that FormatS3Record and FormatS2Record must match byte for byte.

#include "RecordFormat.h"
#include "RecordText.h"

char* ReferenceFormatS3Record(char* Out, std::uint32_t Address, const std::uint8_t* Data, std::size_t Count) noexcept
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

char* ReferenceFormatS2Record(char* Out, std::uint32_t Address, const std::uint8_t* Data, std::size_t Count) noexcept
{
    TRecordText Text(Out, '2', static_cast<unsigned>(Count + 4));
    Text.Address(Address, 3);
    for (std::size_t Index = 0; Index < Count; ++Index)
        Text.Byte(Data[Index]);
    return Text.Finish();
}
