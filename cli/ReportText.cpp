#include "ReportText.h"

#include <cstdio>

#include "MessageLine.h"

namespace {

// Line numbers named in the checksums of info.
constexpr std::size_t kLinesNamed = 5;

}  // namespace

void PrintFileMessage(std::ostream& Errors, const std::string& FileName, const TFault& Fault)
{
    const std::string Place = Fault.Line > 0 ? FileName + ':' + std::to_string(Fault.Line) : FileName;
    PrintMessageLine(Errors, Place, FaultText(Fault));
}

std::string FaultText(const TFault& Fault)
{
    return Fault.Reason.empty() ? Fault.Message : Fault.Message + " (" + Fault.Reason + ")";
}

std::string RangeText(const TByteRange& Range)
{
    char Text[32];
    std::snprintf(Text, sizeof Text, "0x%06X-0x%06X", static_cast<unsigned>(Range.Offset),
                  static_cast<unsigned>(Range.Offset + Range.Length - 1));
    return Text;
}

std::string FirstNamedText(std::size_t Count, std::size_t Most, const std::function<std::string(std::size_t)>& Name,
                           std::string_view MoreNoun)
{
    if (Count == 0)
        return "none";
    std::string Text;
    for (std::size_t Index = 0; Index < Count && Index < Most; ++Index)
        Text += (Index == 0 ? "" : ", ") + Name(Index);
    if (Count > Most) {
        const auto Rest = static_cast<std::int64_t>(Count - Most);
        Text += " and " + (MoreNoun.empty() ? std::to_string(Rest) + " more" : CountText(Rest, MoreNoun));
    }
    return Text;
}

std::string RangeListText(const std::vector<TByteRange>& Ranges, std::size_t Most)
{
    return FirstNamedText(Ranges.size(), Most, [&](std::size_t Index) { return RangeText(Ranges[Index]); },
                          "more range");
}

std::int64_t TotalLength(const std::vector<TByteRange>& Ranges)
{
    std::int64_t Total = 0;
    for (const TByteRange& Range : Ranges)
        Total += Range.Length;
    return Total;
}

std::string CountText(std::int64_t Count, std::string_view Noun)
{
    return std::to_string(Count) + ' ' + std::string(Noun) + (Count == 1 ? "" : "s");
}

std::string_view KindName(TFirmwareKind Kind)
{
    // Entry 0 of the captions is a message, not a name.
    return Kind == fkUnknown ? "unknown" : FirmwareNames[Kind];
}

std::string ChecksumText(const TFirmwareImage& Image)
{
    const std::vector<std::int32_t>& Lines = Image.ChecksumErrorLines;
    if (Lines.empty())
        return "good";
    return "bad in " + CountText(static_cast<std::int64_t>(Lines.size()), "record") +
           (Lines.size() == 1 ? ": line " : ": lines ") +
           FirstNamedText(Lines.size(), kLinesNamed, [&](std::size_t Index) { return std::to_string(Lines[Index]); });
}

std::string_view LayoutText(bool ManufacturerLayout)
{
    return ManufacturerLayout ? "manufacturer's layout" : "not the manufacturer's layout";
}

std::string ContradictionText(const TContradiction& Contradiction)
{
    char Text[96];
    std::snprintf(Text, sizeof Text, "stores 0x%02X at offset 0x%06X, which line %d stored as 0x%02X",
                  unsigned{Contradiction.Value}, static_cast<unsigned>(Contradiction.Offset),
                  static_cast<int>(Contradiction.EarlierLine), unsigned{Contradiction.EarlierValue});
    if (Contradiction.Length == 1)
        return Text;
    return Text + std::string("; ") + CountText(Contradiction.Length - 1, "more byte") + " after it differ too";
}

std::string DamageText(const TLeftChecksum& Damage)
{
    char Text[128];
    std::snprintf(Text, sizeof Text,
                  "the S2 checksum byte stored behind its data is left at offset 0x%06X, where the image needs a "
                  "data byte",
                  static_cast<unsigned>(Damage.Offset));
    return Text;
}
