// tarnwick-cli diff: where the images of two files differ, as cmp answers.

#include <nlohmann/json.hpp>

#include "CliCommands.h"
#include "InspectionCommands.h"
#include "ReportText.h"

namespace {

constexpr int ExitImagesDiffer = 1;
constexpr int ExitTrouble = 2;

using TJson = nlohmann::ordered_json;

std::int64_t TotalLength(const std::vector<TByteRange>& Ranges)
{
    std::int64_t Total = 0;
    for (const TByteRange& Range : Ranges)
        Total += Range.Length;
    return Total;
}

void PrintRanges(std::ostream& Out, const std::vector<TByteRange>& Ranges, const TFirmwareImage& First,
                 const TFirmwareImage& Second)
{
    const std::size_t Common = std::min(First.Image().size(), Second.Image().size());
    for (const TByteRange& Range : Ranges) {
        Out << RangeText(Range) << "  " << CountText(Range.Length, "byte");
        // Only a tail lies beyond the shorter image.
        if (static_cast<std::size_t>(Range.Offset) >= Common)
            Out << " (only in " << (First.ImageSize > Second.ImageSize ? First : Second).FileName << ')';
        Out << '\n';
    }
    Out << "total: " << CountText(TotalLength(Ranges), "byte") << " in " << CountText(static_cast<std::int64_t>(Ranges.size()), "range")
        << '\n';
}

TJson JsonComparison(const std::vector<TByteRange>& Ranges, const TFirmwareImage& First,
                     const TFirmwareImage& Second)
{
    TJson Json;
    Json["file_a"] = First.FileName;
    Json["file_b"] = Second.FileName;
    Json["image_size_a"] = First.ImageSize;
    Json["image_size_b"] = Second.ImageSize;
    Json["equal"] = Ranges.empty();
    Json["differing_bytes"] = TotalLength(Ranges);
    TJson List = TJson::array();
    for (const TByteRange& Range : Ranges)
        List.push_back({{"offset", Range.Offset}, {"length", Range.Length}});
    Json["ranges"] = List;
    return Json;
}

}  // namespace

int RunDiff(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors)
{
    const TFirmwareImage First = LoadImage(Options.FileNames[0], Options.Kind);
    const TFirmwareImage Second = LoadImage(Options.FileNames[1], Options.Kind);
    int Status = ExitSuccess;
    for (const TFirmwareImage* Image : {&First, &Second}) {
        if (Image->Fault) {
            PrintFileMessage(Errors, Image->FileName, *Image->Fault);
            Status = ExitTrouble;
        }
    }
    if (Status != ExitSuccess)
        return Status;
    const std::vector<TByteRange> Ranges = DifferingRanges(First.Image(), Second.Image());
    if (Options.Json)
        Out << JsonComparison(Ranges, First, Second).dump(-1, ' ', false, TJson::error_handler_t::replace) << '\n';
    else if (!Ranges.empty())
        PrintRanges(Out, Ranges, First, Second);
    return Ranges.empty() ? ExitSuccess : ExitImagesDiffer;
}
