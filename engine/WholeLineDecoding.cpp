// The line decoder's shortcut: a data record line taken whole, straight from
// the text, when it is one that the line-by-line decoding would accept
// without a word. Every other line is left to that decoding.

#include <cstring>

#include "HexDigits.h"
#include "HexRuns.h"
#include "LineDecoder.h"
#include "RecordBytes.h"

namespace {

// The count bytes of the full records of S3 files (32 data bytes) and of S2
// files (16); a full record's text runs to 4 + 2 * count characters.
constexpr unsigned kFullS3Count = 5 + 32;
constexpr unsigned kFullS2Count = 4 + 16;

bool StartsWith(std::string_view Text, const char (&Head)[5]) noexcept
{
    return Text.size() >= 4 && std::memcmp(Text.data(), Head, 4) == 0;
}

// The pairs of a record line from its count on; those of the full records
// are decoded by code unrolled for their length.
bool DecodeRecordPairs(const char* Digits, std::size_t Pairs, std::uint8_t* Out, unsigned& Sum) noexcept
{
    switch (Pairs) {
    case kFullS3Count + 1: return HexRuns::Decode(Digits, kFullS3Count + 1, Out, Sum);
    case kFullS2Count + 1: return HexRuns::Decode(Digits, kFullS2Count + 1, Out, Sum);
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

std::size_t TLineDecoder::TakeWholeLine(std::string_view Text)
{
    if (Text.size() < 4)
        return 0;
    // The full records, which make up nearly all of a file, are told at once.
    char Kind = '3';
    unsigned Count = kFullS3Count;
    if (!StartsWith(Text, "S325")) {
        Kind = Text[1];
        Count = HexDigits::PairValue(Text[2], Text[3]);
        // A count below the address and checksum bytes would wrap round to
        // a length far past the end of the line.
        if ((Text[0] != 'S' && Text[0] != 's') || (Kind != '2' && Kind != '3') || Count > 0xFF ||
            Count < (Kind == '3' ? 5u : 3u))
            return 0;
    }
    return TakeRecord(Text, Kind, Count);
}

std::size_t TLineDecoder::TakeRecord(std::string_view Text, char Kind, unsigned Count)
{
    // The count byte and the bytes it counts end the line.
    const std::size_t Pairs = Count + 1;
    const std::size_t Length = LengthWithLineEndAt(Text, 2 + 2 * Pairs);
    unsigned Sum = 0;
    if (Length == 0 || !DecodeRecordPairs(Text.data() + 2, Pairs, FBytes.data(), Sum))
        return 0;

    if (Kind == '3') {
        // Count - 5 data bytes, checksum verified.
        const auto Offset = static_cast<std::int32_t>(RecordBytes::BigEndian(&FBytes[1], 4));
        const std::size_t DataLength = Count - 5;
        if ((Sum & 0xFF) != 0xFF || !Fits(Offset, DataLength))
            return 0;
        FStored.Stored(static_cast<std::size_t>(Offset), DataLength);
        RecordBytes::CopyBytes(BufferAt(Offset, DataLength), &FBytes[5], DataLength);
        FExtent = Offset + static_cast<std::int32_t>(DataLength);
    } else {
        // Count - 3 bytes: the data and the record's own checksum, unverified.
        const std::int64_t Offset = std::int64_t{RecordBytes::BigEndian(&FBytes[1], 3)} - RecordBytes::kS2AddressBase;
        const std::size_t DataLength = Count - 3;
        if (!ExtentHasRoomFor(DataLength) || !Fits(Offset, DataLength))
            return 0;
        FStored.Stored(static_cast<std::size_t>(Offset), DataLength);
        RecordBytes::CopyBytes(BufferAt(Offset, DataLength), &FBytes[4], DataLength);
        FExtent += static_cast<std::int32_t>(DataLength);
    }
    // As Decode leaves them, for RecordOf.
    FPresent = FValid = FNext = Pairs;
    return Length;
}
