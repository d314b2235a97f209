#pragma once
// What a firmware file holds, read through the engine: its form, size and
// kind, the image it gives (the bytes sre2bin writes, or the binary itself),
// what its records are and cover, whether it is intact, whether it is byte for
// byte the file Tarnwick writes for its kind, and the SHA-256 of its image.
// Nothing here writes the user's files or shows a message: faults are returned.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "FirmwareCatalogue.h"
#include "ImageBuffer.h"

// Told apart by content: S-record text when the first line that is not blank
// begins with S or s.
enum class TFileForm : std::uint8_t { SRecord, Binary };

// Image bytes [Offset, Offset + Length).
struct TByteRange {
    std::int32_t Offset;
    std::int32_t Length;
    bool operator==(const TByteRange&) const = default;
};

// The first fault met: the program's message and the 1-based line of an
// S-record file it belongs to (0 when it belongs to the file as a whole).
struct TFault {
    std::int32_t Line = 0;
    std::string Message;
    bool operator==(const TFault&) const = default;
};

// Record kinds in the order counted.
inline constexpr std::array<char, 5> RecordKinds{'0', '2', '3', '7', '8'};

struct TFirmwareImage {
    std::string FileName;
    std::optional<TFileForm> Form;   // empty when the file could not be read at all
    std::int64_t FileSize = 0;
    TFirmwareKind Kind = fkUnknown;  // as given, or recognised by the file's size
    std::optional<TFault> Fault;     // empty when the whole file was read

    // S-record files: what the records set and where they stored bytes
    // (contiguous and overlapping runs merged, ascending).
    std::string Header;
    std::int32_t StartAddress = 0;
    std::array<std::int64_t, RecordKinds.size()> RecordCounts{};
    std::vector<TByteRange> Ranges;

    std::unique_ptr<TImageBuffer> Buffer;
    std::int32_t ImageSize = 0;  // loaded extent, or bytes of the binary
    std::span<const std::uint8_t> Image() const;
};

// Form of an existing file; "File not found." and a silent abort otherwise.
TFileForm FormOf(const std::string& FileName);

// Loads FileName in the form given, as a conversion reads it; with Kind empty
// the kind is recognised by the file's size, and its record style decides the
// word swap.
TFirmwareImage LoadSRecordImage(const std::string& FileName, std::optional<TFirmwareKind> Kind);
TFirmwareImage LoadBinaryImage(const std::string& FileName, std::optional<TFirmwareKind> Kind);
// The same in the form the content shows; a binary larger than the image
// buffer is refused ("File too large.") rather than cut.
TFirmwareImage LoadImage(const std::string& FileName, std::optional<TFirmwareKind> Kind);

struct TImageReport {
    TFirmwareImage Image;
    // S-record files read whole: whether the file is byte for byte what
    // Tarnwick writes from its image for its kind.
    std::optional<bool> ManufacturerLayout;
    std::string Sha256;  // of the image; empty after a fault
};

TImageReport InspectFile(const std::string& FileName, std::optional<TFirmwareKind> Kind);

// The runs of offsets where the images differ; a longer image differs from a
// shorter one by its tail.
std::vector<TByteRange> DifferingRanges(std::span<const std::uint8_t> First,
                                        std::span<const std::uint8_t> Second);
