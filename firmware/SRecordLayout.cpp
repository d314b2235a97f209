#include "SRecordLayout.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "Failure.h"
#include "FileAccess.h"
#include "FileOpening.h"
#include "RegionLayout.h"

namespace {

// Image bytes that the kind's region layout reads: up to the end of its
// highest range.
std::int64_t LayoutExtentOf(TFirmwareKind Kind)
{
    std::int64_t Extent = 0;
    for (const TRegionRange& Range : RegionLayout(RegionsOf(Kind), IsS3Style(Kind)))
        Extent = std::max(Extent, Range.Offset + Range.Length);
    return Extent;
}

// The image's data records: the whole image in order when the format is
// ignored, else the kind's region layout.
void AppendKindLayout(TSRecord& Record, const std::string& FileName, const std::uint8_t* Buffer,
                      std::int32_t Count, TFirmwareKind Kind, bool IgnoreFormat)
{
    const bool S3Mode = IsS3Style(Kind);
    if (IgnoreFormat) {
        Record.WriteDataRecords(FileName, Buffer, 0, Count, S3Mode);
        return;
    }
    if (const std::optional<TMessage> Refusal = LayoutRefusal(Count, Kind, IgnoreFormat))
        Fail(*Refusal);
    Record.WriteRegions(FileName, Buffer, Count, RegionsOf(Kind), S3Mode);
}

}  // namespace

std::optional<TMessage> LayoutRefusal(std::int32_t Count, TFirmwareKind Kind, bool IgnoreFormat)
{
    if (IgnoreFormat)
        return std::nullopt;
    if (RegionsOf(Kind).empty())
        return TMessage::VersionNotSupported;
    // The kind may not fit the image: never lay out an image that ends
    // before its layout does.
    if (Count < LayoutExtentOf(Kind))
        return TMessage::IncorrectFileFormat;
    return std::nullopt;
}

std::string LayoutRefusalReason(std::int32_t Count, TFirmwareKind Kind, bool IgnoreFormat)
{
    if (IgnoreFormat || RegionsOf(Kind).empty() || Count >= LayoutExtentOf(Kind))
        return "";
    return "an image of " + std::to_string(Count) + " bytes ends before the " + std::string(FirmwareNames[Kind]) +
           " layout does, at " + std::to_string(LayoutExtentOf(Kind)) + " bytes";
}

std::string HeaderTextOf(TFirmwareKind Kind)
{
    return IsS3Style(Kind) ? "HDR" : "";
}

void AppendImageRecords(TSRecord& Record, const std::string& FileName, const std::uint8_t* Buffer,
                        std::int32_t Count, TFirmwareKind Kind, bool IgnoreFormat)
{
    AppendKindLayout(Record, FileName, Buffer, Count, Kind, IgnoreFormat);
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

namespace {

// Whether WriteSRecordImage writes exactly the text that Next hands out:
// Next(Length) gives the next Length bytes of the text compared with, fewer
// at its end. The writers hand their text over in pieces; comparing stops at
// the first piece that differs.
bool WritesExactly(const std::function<std::string_view(std::size_t Length)>& Next, const std::uint8_t* Buffer,
                   std::int32_t Count, TFirmwareKind Kind, bool IgnoreFormat, std::int32_t StartAddress)
{
    TSRecord Writer;
    Writer.SetStartAddress(StartAddress);
    bool Same = true;
    Writer.OnWriteText = [&](TSRecord*, std::string_view Written) { Same = Same && Next(Written.size()) == Written; };
    WriteSRecordImage(Writer, {}, Buffer, Count, Kind, IgnoreFormat);
    return Same && Next(1).empty();
}

}  // namespace

bool TextHoldsSRecordImage(std::string_view Text, const std::uint8_t* Buffer, std::int32_t Count,
                           TFirmwareKind Kind, bool IgnoreFormat, std::int32_t StartAddress)
{
    const auto Next = [&Text](std::size_t Length) {
        const std::string_view Piece = Text.substr(0, Length);
        Text.remove_prefix(Piece.size());
        return Piece;
    };
    return WritesExactly(Next, Buffer, Count, Kind, IgnoreFormat, StartAddress);
}

bool FileHoldsSRecordImage(const std::string& FileName, const std::uint8_t* Buffer, std::int32_t Count,
                           TFirmwareKind Kind, bool IgnoreFormat, std::int32_t StartAddress)
{
    TFile File;
    OpenOrAbort(File, FileName, TFileMode::ReadOnly);
    std::string Piece;
    const auto Next = [&](std::size_t Length) {
        if (Piece.size() < Length)
            Piece.resize(Length);
        return std::string_view(Piece.data(), File.Read(Piece.data(), Length));
    };
    return WritesExactly(Next, Buffer, Count, Kind, IgnoreFormat, StartAddress);
}
