#pragma once
// The S-record file Tarnwick writes for an image of a firmware kind: the
// kind's header, its data records in the manufacturer's region layout (or the
// whole image as one run) and its end record. Shared by the conversion driver
// and by the checks that compare a file with what Tarnwick would write.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Failure.h"
#include "FirmwareCatalogue.h"
#include "SRecord.h"

// "HDR" for the S3 style, empty for Z5.
std::string HeaderTextOf(TFirmwareKind Kind);

// Why Count bytes of image cannot be written in the kind's layout: "Version
// not supported." for a kind without a region table (unless IgnoreFormat),
// "Incorrect file format." for an image that ends before its layout does;
// none when they can.
std::optional<TMessage> LayoutRefusal(std::int32_t Count, TFirmwareKind Kind, bool IgnoreFormat);
// Why, for a host that says more: "an image of 1000000 bytes ends before the
// J5 Firmware layout does, at 3630488 bytes"; empty when it does not.
std::string LayoutRefusalReason(std::int32_t Count, TFirmwareKind Kind, bool IgnoreFormat);

// Appends Buffer[0, Count) to the existing FileName: data records along the
// kind's region table (one run from offset 0 when IgnoreFormat), then the end
// record with the component's StartAddress. Refuses a kind without a table
// ("Version not supported.") and an image that ends before its layout does
// ("Incorrect file format.").
void AppendImageRecords(TSRecord& Record, const std::string& FileName, const std::uint8_t* Buffer,
                        std::int32_t Count, TFirmwareKind Kind, bool IgnoreFormat);

// The whole file: the kind's header record, then AppendImageRecords.
void WriteSRecordImage(TSRecord& Record, const std::string& FileName, const std::uint8_t* Buffer,
                       std::int32_t Count, TFirmwareKind Kind, bool IgnoreFormat);

// Whether Text is byte for byte what WriteSRecordImage writes for the image,
// its end record carrying StartAddress: written again in memory and compared
// as it is written, without a file.
bool TextHoldsSRecordImage(std::string_view Text, const std::uint8_t* Buffer, std::int32_t Count,
                           TFirmwareKind Kind, bool IgnoreFormat, std::int32_t StartAddress);

// The same for the file FileName, read alongside the writing. A file that
// cannot be opened shows "File not found." and aborts silently; read failures
// pass on as EInOutError.
bool FileHoldsSRecordImage(const std::string& FileName, const std::uint8_t* Buffer, std::int32_t Count,
                           TFirmwareKind Kind, bool IgnoreFormat, std::int32_t StartAddress);
