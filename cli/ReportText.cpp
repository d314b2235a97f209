#include "ReportText.h"

#include <cstdio>

void PrintFileMessage(std::ostream& Errors, const std::string& FileName, const TFault& Fault)
{
    Errors << "tarnwick-cli: " << FileName;
    if (Fault.Line > 0)
        Errors << ':' << Fault.Line;
    Errors << ": " << Fault.Message << '\n' << std::flush;
}

std::string RangeText(const TByteRange& Range)
{
    char Text[32];
    std::snprintf(Text, sizeof Text, "0x%06X-0x%06X", static_cast<unsigned>(Range.Offset),
                  static_cast<unsigned>(Range.Offset + Range.Length - 1));
    return Text;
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

std::string ChecksumText(const TImageReport& Report)
{
    const auto& Counts = Report.Image.RecordCounts;
    const bool Unverified = Counts[1] + Counts[4] > 0;  // S2, S8
    if (Unverified && Report.ManufacturerLayout != true)
        return "good (S2 and S8 not verified)";
    return "good";
}

std::string_view LayoutText(bool ManufacturerLayout)
{
    return ManufacturerLayout ? "manufacturer's layout" : "not the manufacturer's layout";
}
