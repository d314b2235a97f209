#include "RecordFormat.h"

#include <cstring>

#include "HexDigits.h"
#include "WordReversal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)

// Nibbles 0 to 15 as the characters '0' to '9' and 'A' to 'F'.
__m128i DigitCharacters(__m128i Nibbles) noexcept
{
    const __m128i Letters = _mm_and_si128(_mm_cmpgt_epi8(Nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '9' - 1));
    return _mm_add_epi8(_mm_add_epi8(Nibbles, _mm_set1_epi8('0')), Letters);
}

// Sixteen bytes as thirty-two digits at Out.
void EncodeSixteen(char* Out, __m128i Bytes) noexcept
{
    const __m128i Low = _mm_set1_epi8(0x0F);
    const __m128i High = _mm_and_si128(_mm_srli_epi16(Bytes, 4), Low);
    const __m128i Lower = _mm_and_si128(Bytes, Low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), DigitCharacters(_mm_unpacklo_epi8(High, Lower)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 16), DigitCharacters(_mm_unpackhi_epi8(High, Lower)));
}

#endif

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

    // The whole blocks of sixteen among Count bytes, each word reversed when
    // asked; returns how many bytes were written.
    std::size_t Blocks(const std::uint8_t* Data, std::size_t Count, bool ReverseEachWord) noexcept
    {
        std::size_t Done = 0;
#if defined(__SSE2__)
        __m128i Sums = _mm_setzero_si128();
        for (; Done + 16 <= Count; Done += 16) {
            const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + Done));
            Sums = _mm_add_epi64(Sums, _mm_sad_epu8(Bytes, _mm_setzero_si128()));
            EncodeSixteen(FOut, ReverseEachWord ? ReverseWords(Bytes) : Bytes);
            FOut += 32;
        }
        FSum += static_cast<unsigned>(_mm_cvtsi128_si32(Sums) + _mm_cvtsi128_si32(_mm_srli_si128(Sums, 8)));
#else
        (void)Data;
        (void)Count;
        (void)ReverseEachWord;
#endif
        return Done;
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
    for (std::size_t Index = Text.Blocks(Data, Count, true); Index < WholeWords; Index += 4) {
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
    for (std::size_t Index = Text.Blocks(Data, Count, false); Index < Count; ++Index)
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
