// tarnwick-cli diff: where the images of two files differ, as cmp answers.

#include "CliCommands.h"
#include "FileOperands.h"
#include "InspectionCommands.h"
#include "JsonText.h"
#include "ReportText.h"

namespace {

constexpr int ExitImagesDiffer = 1;

struct TCompared {
    std::string Typed;  // as given on the command line
    TFileOperand File;
    TFirmwareImage Image;
};

void PrintRanges(std::ostream& Out, const std::vector<TByteRange>& Ranges, const TCompared& First,
                 const TCompared& Second)
{
    const std::size_t Common = std::min(First.Image.Image().size(), Second.Image.Image().size());
    const TCompared& Longer = First.Image.ImageSize > Second.Image.ImageSize ? First : Second;
    for (const TByteRange& Range : Ranges) {
        Out << RangeText(Range) << "  " << CountText(Range.Length, "byte");
        // Only a tail lies beyond the shorter image.
        if (static_cast<std::size_t>(Range.Offset) >= Common)
            Out << " (only in " << Longer.File.Shown << ')';
        Out << '\n';
    }
    Out << "total: " << CountText(TotalLength(Ranges), "byte") << " in "
        << CountText(static_cast<std::int64_t>(Ranges.size()), "range") << '\n';
}

TJson JsonComparison(const std::vector<TByteRange>& Ranges, const TCompared& First, const TCompared& Second)
{
    TJson Json;
    Json["file_a"] = First.Typed;
    Json["file_b"] = Second.Typed;
    Json["image_size_a"] = First.Image.ImageSize;
    Json["image_size_b"] = Second.Image.ImageSize;
    Json["equal"] = Ranges.empty();
    Json["differing_bytes"] = TotalLength(Ranges);
    Json["ranges"] = JsonRanges(Ranges);
    return Json;
}

}  // namespace

int RunDiff(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors)
{
    const std::vector<TFileOperand> Files = InputOperands(Options.FileNames);
    for (const TFileOperand& File : Files)
        RequireKindOfStream(File, Options.Kind.has_value());
    std::vector<TCompared> Compared;
    int Status = ExitSuccess;
    for (std::size_t Index = 0; Index < Files.size(); ++Index) {
        Compared.push_back({Options.FileNames[Index], Files[Index],
                            LoadImage(Files[Index].EngineName, {Options.Kind, Options.Form})});
        // A damaged file has no image to compare, whatever sre2bin would make of it.
        if (const std::optional<TFault> Fault = Compared.back().Image.FirstFault()) {
            PrintFileMessage(Errors, Files[Index].Shown, *Fault);
            Status = ExitTrouble;
        }
    }
    if (Status != ExitSuccess)
        return Status;
    const TCompared& First = Compared[0];
    const TCompared& Second = Compared[1];
    const std::vector<TByteRange> Ranges = DifferingRanges(First.Image.Image(), Second.Image.Image());
    if (Options.Json)
        Out << JsonComparison(Ranges, First, Second).dump(-1, ' ', false, TJson::error_handler_t::replace) << '\n';
    else if (Options.Brief && !Ranges.empty())
        Out << "Images of " << First.File.Shown << " and " << Second.File.Shown << " differ\n";
    else if (!Options.Brief && !Ranges.empty())
        PrintRanges(Out, Ranges, First, Second);
    return Ranges.empty() ? ExitSuccess : ExitImagesDiffer;
}
