#include "SRecordLayout.h"

#include <span>

#include "ErrorBox.h"
#include "FileComparison.h"
#include "TemporaryFile.h"

namespace {

// The fixed Z5 layout reads up to the end of its first run, the highest one.
constexpr std::int32_t Z5LayoutExtent = 0x360000 + 0x8918;

// Image bytes that the kind's region layout reads: up to its last boundary.
std::int32_t LayoutExtentOf(TFirmwareKind Kind)
{
    if (Kind == fkZ5)
        return Z5LayoutExtent;
    const std::span<const std::int32_t> Regions = RegionsOf(Kind);
    return Regions.empty() ? 0 : Regions.back();
}

void AppendDataRecords(TSRecord& Record, const std::string& FileName, const std::uint8_t* Buffer,
                       std::int32_t Count, TFirmwareKind Kind, bool IgnoreFormat)
{
    const bool S3Mode = IsS3Style(Kind);
    if (IgnoreFormat) {
        Record.WriteDataRecords(FileName, Buffer, 0, Count, S3Mode);
        return;
    }
    const std::span<const std::int32_t> Regions = RegionsOf(Kind);
    if (Regions.empty())
        ErrorAbort("Version not supported.");
    // The kind may not fit the image: never lay out an image that ends
    // before its layout does.
    if (Count < LayoutExtentOf(Kind))
        ErrorAbort("Incorrect file format.");
    Record.WriteRegions(FileName, Buffer, Count, Regions, S3Mode);
}

}  // namespace

std::string HeaderTextOf(TFirmwareKind Kind)
{
    return IsS3Style(Kind) ? "HDR" : "";
}

void AppendImageRecords(TSRecord& Record, const std::string& FileName, const std::uint8_t* Buffer,
                        std::int32_t Count, TFirmwareKind Kind, bool IgnoreFormat)
{
    AppendDataRecords(Record, FileName, Buffer, Count, Kind, IgnoreFormat);
    if (IsS3Style(Kind))
        Record.WriteEndRecord32(FileName);
    else
        Record.WriteEndRecord24(FileName);
}

void WriteSRecordImage(TSRecord& Record, const std::string& FileName, const std::uint8_t* Buffer,
                       std::int32_t Count, TFirmwareKind Kind, bool IgnoreFormat)
{
    Record.SetSRecordName(HeaderTextOf(Kind));
    Record.WriteHeaderRecord(FileName);
    AppendImageRecords(Record, FileName, Buffer, Count, Kind, IgnoreFormat);
}

bool HoldsSRecordImage(const std::string& FileName, const std::uint8_t* Buffer, std::int32_t Count,
                       TFirmwareKind Kind, bool IgnoreFormat, std::int32_t StartAddress)
{
    const TTemporaryFile Written;
    TSRecord Writer;
    Writer.SetStartAddress(StartAddress);
    WriteSRecordImage(Writer, Written.Name(), Buffer, Count, Kind, IgnoreFormat);
    return SameContents(Written.Name(), FileName);
}
