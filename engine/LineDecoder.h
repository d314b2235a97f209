#pragma once
// Decoding of one S-record line into the image buffer or the component's
// properties. One decoder lives for one load and keeps the loaded extent.
//
// A byte pair missing at the end of the line reads as 0 without moving on, so
// a short line reads zeros for everything it lacks. S2 records store
// count - 3 bytes (their own checksum lands behind the data) and S2 and S8
// records carry no verified checksum.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "RecordBytes.h"
#include "SRecord.h"
#include "StoredRuns.h"

class TLineDecoder {
public:
    // Every byte stored is noted in Stored first.
    TLineDecoder(TSRecord& Owner, std::uint8_t* Buffer, std::int32_t BufferSize, TStoredRuns& Stored) noexcept;

    // Decodes Line, whose first character is S or s. False when the record's
    // checksum does not match. Shows "Incorrect byte value." or "Invalid
    // S-Record format." and aborts silently on malformed text; raises
    // OnOutOfMemory and aborts silently for a record that does not fit the buffer.
    bool Decode(std::string_view Line);

    // The shortcut for the lines that make up nearly every file: when Text
    // starts with a data record line whose count matches its length, whose
    // pairs are all well formed, whose checksum holds (S3) and which fits the
    // buffer, stores it exactly as Decode would and returns the line's length
    // with its line end (LF, or CR LF). Returns 0 for any other line, storing
    // nothing, and Decode then takes it.
    std::size_t TakeWholeLine(std::string_view Text);

    std::int32_t Extent() const noexcept { return FExtent; }
    // The end of the highest data byte stored (an S2 record's checksum byte
    // not counted): a conversion whose extent stops short of it drops data.
    std::int32_t DataEnd() const noexcept { return FDataEnd; }
    // What Line, the line just decoded and accepted, stored: worked out from
    // its decoded pairs only when asked, so that decoding pays nothing for it.
    TLoadedRecord RecordOf(std::string_view Line) const noexcept;

private:
    bool DecodeS0();
    bool DecodeS2();
    bool DecodeS3();
    bool DecodeS7();
    bool DecodeS8();

    // For TakeWholeLine: what a record of Count whose pairs are decoded
    // stores, when the line is to be taken.
    std::size_t KeepS3(unsigned Count, unsigned Sum, std::size_t Length);
    std::size_t KeepS2(unsigned Count, std::size_t Length);

    std::uint8_t ReadHexByte();
    std::uint32_t ReadAddress(int Bytes);
    void ReadBytesInto(std::uint8_t* Destination, std::size_t Count);
    bool ChecksumMatches() const noexcept;
    // The checksum rule applied to the line's count byte and the bytes it
    // counts, whatever the record kind.
    bool CountedBytesSumToFF() const noexcept;
    bool Fits(std::int64_t Offset, std::size_t Length) const noexcept;
    bool ExtentHasRoomFor(std::size_t Length) const noexcept;
    std::uint8_t* BufferAt(std::int64_t Offset, std::size_t Length) const noexcept;
    // Where a record of Length bytes at Offset is stored; refuses a record
    // that does not lie wholly inside the buffer. Offset 0 is AddressOfZero
    // in the record's own addresses.
    std::uint8_t* ClaimBuffer(std::int64_t Offset, std::size_t Length, std::int64_t AddressOfZero = 0);
    // The same for an S2 record, which also refuses one that would take the
    // running extent past the buffer's size.
    std::uint8_t* ClaimS2Buffer(std::int64_t Offset, std::size_t Length);
    [[noreturn]] void RefuseRecord(std::int64_t Address);

    // The rules of the two data records, for Decode and TakeWholeLine alike.
    // The bytes a record of Count stores (modulo 256, as the count byte
    // wraps): an S3 record its data; an S2 record its data and, behind it,
    // its own checksum.
    static std::size_t S3Length(unsigned Count) noexcept { return static_cast<std::uint8_t>(Count - 5u); }
    static std::size_t S2Length(unsigned Count) noexcept { return static_cast<std::uint8_t>(Count - 3u); }
    // The buffer offset of an S2 record's address.
    static std::int64_t S2Offset(std::uint32_t Address) noexcept
    {
        return std::int64_t{Address} - RecordBytes::kS2AddressBase;
    }
    // The extent after a record stored Length bytes at Offset: an S3 record's
    // end; a running sum of what S2 records stored, wherever they stored it.
    // The data end leaves out an S2 record's checksum byte.
    void StoredS3(std::int32_t Offset, std::size_t Length) noexcept
    {
        FExtent = Offset + static_cast<std::int32_t>(Length);
        NoteData(Offset, Length);
    }
    void StoredS2(std::int64_t Offset, std::size_t Length) noexcept
    {
        FExtent += static_cast<std::int32_t>(Length);
        NoteData(Offset, Length > 0 ? Length - 1 : 0);
    }
    void NoteData(std::int64_t Offset, std::size_t Length) noexcept
    {
        if (Length > 0)
            FDataEnd = std::max(FDataEnd, static_cast<std::int32_t>(Offset + static_cast<std::int64_t>(Length)));
    }

    TSRecord& FOwner;
    std::uint8_t* FBuffer;
    std::int32_t FBufferSize;
    std::int32_t FExtent = 0;
    std::int32_t FDataEnd = 0;
    TStoredRuns& FStored;

    // The most byte pairs any decoder reads: count, 4 address bytes, 255
    // data bytes and the checksum of an S3 record.
    static constexpr std::size_t kMostPairsRead = 261;

    // The cursor over the line's byte pairs. Decode decodes them ahead in one
    // run; the record decoders then take them one by one (ReadHexByte),
    // meeting a missing pair or a malformed one exactly where reading digit
    // by digit would. FNext <= FPresent, and FValid <= FPresent.
    std::array<std::uint8_t, kMostPairsRead> FBytes;
    std::size_t FPresent = 0;  // pairs on the line (as far as any decoder reads)
    std::size_t FValid = 0;    // pairs before the first that is not two hex digits
    std::size_t FNext = 0;     // the next pair to read

    // The cursor as Decode leaves it after a well-formed data record of Count
    // whose pairs TakeWholeLine decoded: every pair present, valid and read,
    // for RecordOf.
    void TookAllPairs(unsigned Count) noexcept { FPresent = FValid = FNext = std::size_t{Count} + 1; }
};
