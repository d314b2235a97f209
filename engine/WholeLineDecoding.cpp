// The line decoder's shortcut: a data record line taken whole, straight from
// the text, when it is one that the line-by-line decoding would accept
// without a word. Every other line is left to that decoding.

#include <cstring>

#include "HexDigits.h"
#include "HexRuns.h"
#include "LineDecoder.h"
#include "RecordBytes.h"
#include "RecordFormat.h"

namespace {

bool StartsWith(std::string_view Text, const char (&Head)[5]) noexcept
{
    return Text.size() >= 4 && std::memcmp(Text.data(), Head, 4) == 0;
}

// The pairs of a full S2 record from its count on: the count and address
// (Head pairs), the data (Data pairs) and the checksum, each decoded on its
// own so that the stores of the bytes kept (data and checksum) land exactly
// where the copy into the buffer then reads them: a load that straddles two
// stores waits for both. The first run is eight pairs long, for the vector
// form, and takes in the first data pairs, which the second decodes again.
// S2 checksums are not verified, so the sums that the runs give go unused.
bool DecodeFullS2Record(const char* Digits, std::size_t Head, std::size_t Data, std::uint8_t* Out) noexcept
{
    unsigned Unused = 0;
    const char* Checksum = Digits + 2 * (Head + Data);
    const unsigned ChecksumByte = HexDigits::PairValue(Checksum[0], Checksum[1]);
    if (!HexRuns::Decode(Digits, 8, Out, Unused) || !HexRuns::Decode(Digits + 2 * Head, Data, Out + Head, Unused) ||
        ChecksumByte > 0xFF)
        return false;
    Out[Head + Data] = static_cast<std::uint8_t>(ChecksumByte);
    return true;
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

// What the two kinds of data record store of their decoded pairs, when the
// line decoder would take them without a word; otherwise 0. Length is the
// line's, returned when it is taken.
inline std::size_t TLineDecoder::KeepS3(unsigned Count, unsigned Sum, std::size_t Length)
{
    // Checksum verified.
    const auto Offset = static_cast<std::int32_t>(RecordBytes::BigEndian(&FBytes[1], 4));
    const std::size_t DataLength = S3Length(Count);
    if ((Sum & 0xFF) != 0xFF || !Fits(Offset, DataLength))
        return 0;
    FStored.Stored(static_cast<std::size_t>(Offset), DataLength);
    RecordBytes::CopyInSixteens(BufferAt(Offset, DataLength), &FBytes[5], DataLength);
    StoredS3(Offset, DataLength);
    TookAllPairs(Count);
    return Length;
}

inline std::size_t TLineDecoder::KeepS2(unsigned Count, std::size_t Length)
{
    // The record's own checksum is stored, unverified.
    const std::int64_t Offset = S2Offset(RecordBytes::BigEndian(&FBytes[1], 3));
    const std::size_t DataLength = S2Length(Count);
    if (!ExtentHasRoomFor(DataLength) || !Fits(Offset, DataLength))
        return 0;
    FStored.Stored(static_cast<std::size_t>(Offset), DataLength);
    RecordBytes::CopyInSixteens(BufferAt(Offset, DataLength), &FBytes[4], DataLength);
    StoredS2(Offset, DataLength);
    TookAllPairs(Count);
    return Length;
}

std::size_t TLineDecoder::TakeWholeLine(std::string_view Text)
{
    // The count byte and the bytes it counts end the line.
    const auto LengthOf = [Text](unsigned Count) { return LengthWithLineEndAt(Text, 4 + 2 * std::size_t{Count}); };
    unsigned Sum = 0;
    // The full records, nearly all of a file, are told at once and decoded by
    // code unrolled for their length.
    if (StartsWith(Text, "S325")) {
        const std::size_t Length = LengthOf(kFullS3Count);
        return Length > 0 && HexRuns::Decode(Text.data() + 2, kFullS3Count + 1, FBytes.data(), Sum)
                   ? KeepS3(kFullS3Count, Sum, Length)
                   : 0;
    }
    if (StartsWith(Text, "S214")) {
        const std::size_t Length = LengthOf(kFullS2Count);
        return Length > 0 && DecodeFullS2Record(Text.data() + 2, 4, 16, FBytes.data())
                   ? KeepS2(kFullS2Count, Length)
                   : 0;
    }
    if (Text.size() < 4 || (Text[0] != 'S' && Text[0] != 's'))
        return 0;
    const char Kind = Text[1];
    // A count below the address and checksum bytes would wrap round to a
    // length far past the end of the line.
    const unsigned Count = HexDigits::PairValue(Text[2], Text[3]);
    if ((Kind != '2' && Kind != '3') || Count > 0xFF || Count < (Kind == '3' ? 5u : 3u))
        return 0;
    const std::size_t Length = LengthOf(Count);
    if (Length == 0 || !HexRuns::Decode(Text.data() + 2, Count + 1, FBytes.data(), Sum))
        return 0;
    return Kind == '3' ? KeepS3(Count, Sum, Length) : KeepS2(Count, Length);
}
