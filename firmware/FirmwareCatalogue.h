#pragma once
// Fixed knowledge about the supported firmware kinds: captions, exact file
// sizes in both forms, record style and the region boundary tables that
// reproduce the manufacturer's record layout.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum TFirmwareKind : std::uint8_t { fkUnknown, fkJ5, fkJ6, fkJ7, fkZ5, fkZ7, fkFullFlash };

inline constexpr int FirmwareKindCount = 7;

// Conversion direction: the item index of the direction selector.
inline constexpr std::int32_t DirectionSreToBin = 0;
inline constexpr std::int32_t DirectionBinToSre = 1;

inline constexpr std::array<std::string_view, FirmwareKindCount> FirmwareNames{
    "Incorrect file format.", "J5 Firmware", "J6 Firmware", "J7 Firmware",
    "Z5 Firmware",            "Z7 Firmware", "Full Flash Image"};

inline constexpr std::array<std::int32_t, FirmwareKindCount> SRESizes{
    0, 8919946, 8744250, 8300162, 10231422, 8336058, 10485794};

inline constexpr std::array<std::int32_t, FirmwareKindCount> BINSizes{
    0, 0x376598, 0x365310, 0x339BA8, 0x39B227, 0x33D9B8, 0x400000};

// The image buffer holds the largest binary image, the full flash.
inline constexpr std::int32_t ImageBufferSize = BINSizes[fkFullFlash];

// Ends (exclusive) of the runs of data records, per kind; see TSRecord::WriteRegions.
extern const std::span<const std::int32_t> J5Regions;
extern const std::span<const std::int32_t> J6Regions;
extern const std::span<const std::int32_t> J7Regions;
extern const std::span<const std::int32_t> Z5Regions;
extern const std::span<const std::int32_t> Z7Regions;

// The region table of Kind; empty for fkUnknown and fkFullFlash.
std::span<const std::int32_t> RegionsOf(TFirmwareKind Kind) noexcept;

// S3 style (S3 records, word swap, "HDR" header, S7 end) for every kind but Z5.
constexpr bool IsS3Style(TFirmwareKind Kind) noexcept { return Kind != fkZ5; }

// The size of Kind's input file in Direction: SRESizes for Direction 0,
// BINSizes otherwise.
constexpr std::int32_t InputSizeOf(TFirmwareKind Kind, std::int32_t Direction) noexcept
{
    return (Direction == DirectionSreToBin ? SRESizes : BINSizes)[Kind];
}

// The kind whose input file has exactly Size bytes in Direction; fkUnknown
// when none has.
TFirmwareKind KindOfSize(std::int64_t Size, std::int32_t Direction) noexcept;

// Recognises a file by its exact size: SRESizes for Direction 0, BINSizes
// otherwise. fkUnknown when no size matches. A file that cannot be opened
// shows "File not found." and aborts silently.
TFirmwareKind DetectFirmwareKind(const std::string& FileName, std::int32_t Direction);
