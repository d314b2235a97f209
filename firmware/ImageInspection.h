#pragma once
// What a firmware file holds, read once and whole through the engine: its
// form, size and kind, the image it gives (the bytes sre2bin writes, or the
// binary itself), what its records are and cover, which bytes of its kind's
// layout no record holds, whether every checksum holds, whether it is byte for
// byte the file Tarnwick writes for its kind, and the SHA-256 of its image.
// Nothing here writes a file or shows a message: faults are returned.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ByteRanges.h"
#include "FirmwareCatalogue.h"
#include "ImageBuffer.h"
#include "StoreReplay.h"

// Decided as the converter would treat the bytes: S-record text when the
// first line that begins with S or s (the first line the loader decodes) and
// every line before it (blank lines, comments, a byte-order mark: lines the
// loader skips) are text. A file of a catalogue binary size is a binary all the
// same unless its text loads without a fault and holds a data record.
enum class TFileForm : std::uint8_t { SRecord, Binary };


// A fault: the program's message and the 1-based line of an S-record file it
// belongs to (0 when it belongs to the file as a whole).
struct TFault {
    std::int32_t Line = 0;
    std::string Message;
    std::string Reason;  // why, where the system or the engine says: "Permission denied"
    bool operator==(const TFault&) const = default;
};

// Record kinds in the order counted.
inline constexpr std::array<char, 5> RecordKinds{'0', '2', '3', '7', '8'};

// How to read a file: the kind and form given; those not given are recognised,
// the kind by the file's size. Digest asks InspectFile for the SHA-256.
struct TReading {
    std::optional<TFirmwareKind> Kind;
    std::optional<TFileForm> Form;
    bool Digest = false;
};

struct TFirmwareImage {
    std::optional<TFileForm> Form;   // empty when the file could not be read at all
    std::int64_t FileSize = 0;
    TFirmwareKind Kind = fkUnknown;  // as given, or recognised by the file's size
    std::optional<TFault> Fault;     // what stopped reading; empty when the whole file was read

    // S-record files: what the records set and where they stored bytes
    // (contiguous and overlapping runs merged, ascending).
    std::string Header;
    std::int32_t StartAddress = 0;
    std::array<std::int64_t, RecordKinds.size()> RecordCounts{};
    std::vector<TByteRange> Ranges;   // every byte stored, an S2 record's checksum byte behind its data included
    // The bytes whose last store (in load order, as in the loader's buffer)
    // was a data byte of a record, the S2 checksum bytes that no later record
    // replaced, and the bytes stored twice with different values.
    std::vector<TByteRange> Covered;
    std::vector<TLeftChecksum> LeftChecksums;
    std::vector<TContradiction> Contradictions;
    // Lines of the records whose checksum is wrong, S2 and S8 records included,
    // which the loader takes without a check; ascending, as far as reading went.
    std::vector<std::int32_t> ChecksumErrorLines;

    std::unique_ptr<TImageBuffer> Buffer;
    std::int32_t ImageSize = 0;  // loaded extent, or bytes of the binary
    std::span<const std::uint8_t> Image() const;

    std::int64_t DataRecordCount() const noexcept { return RecordCounts[1] + RecordCounts[2]; }
    // The first thing wrong with the file: a record with a wrong checksum, or
    // what stopped reading.
    std::optional<TFault> FirstFault() const;
};

// Reads FileName once, whole, and loads it in the form given or recognised,
// as a conversion would: an S-record file with its kind's word swap, a binary
// up to the size of the image buffer ("File too large." beyond it).
TFirmwareImage LoadImage(const std::string& FileName, const TReading& How);

struct TImageReport {
    TFirmwareImage Image;
    // S-record files read whole with a kind whose layout is known: the bytes
    // of the kind's regions (what its manufacturer's layout writes) that no
    // data record holds, in the records' own offsets.
    std::optional<std::vector<TByteRange>> Missing;
    // Of those, the bytes where an S2 record's checksum byte is left (the
    // records out of order): damage, named by the record's line.
    std::vector<TLeftChecksum> Damaged;
    // S-record files read whole: whether the file is byte for byte what
    // Tarnwick writes from its image for its kind.
    std::optional<bool> ManufacturerLayout;
    std::string Sha256;  // of the image, when asked for; empty when reading stopped
};

TImageReport InspectFile(const std::string& FileName, const TReading& How);
