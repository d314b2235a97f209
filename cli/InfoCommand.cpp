// tarnwick-cli info: what each file is, for people or as JSON.

#include <cstdio>
#include <nlohmann/json.hpp>

#include "CliCommands.h"
#include "InspectionCommands.h"
#include "ReportText.h"

namespace {

using TJson = nlohmann::ordered_json;

std::string HexAddress(std::int32_t Address)
{
    char Text[16];
    std::snprintf(Text, sizeof Text, "0x%08X", static_cast<unsigned>(Address));
    return Text;
}

// The header as text, with every byte that is not printable as \xNN.
std::string QuotedHeader(const std::string& Header)
{
    std::string Text = "\"";
    for (const char Character : Header) {
        const auto Byte = static_cast<unsigned char>(Character);
        if (Byte >= 0x20 && Byte < 0x7F && Byte != '"' && Byte != '\\') {
            Text += Character;
        } else {
            char Escape[8];
            std::snprintf(Escape, sizeof Escape, "\\x%02X", Byte);
            Text += Escape;
        }
    }
    return Text + '"';
}

std::string RecordsText(const TFirmwareImage& Image)
{
    std::string Text;
    for (std::size_t Index = 0; Index < RecordKinds.size(); ++Index) {
        if (Image.RecordCounts[Index] == 0)
            continue;
        Text += (Text.empty() ? "S" : ", S") + std::string(1, RecordKinds[Index]) + ' ' +
                std::to_string(Image.RecordCounts[Index]);
    }
    return Text.empty() ? "none" : Text;
}

std::string RangesText(const std::vector<TByteRange>& Ranges)
{
    std::string Text;
    for (const TByteRange& Range : Ranges)
        Text += (Text.empty() ? "" : ", ") + RangeText(Range);
    return Text.empty() ? "none" : Text;
}

void PrintField(std::ostream& Out, std::string_view Label, std::string_view Value)
{
    Out << "  " << Label << std::string(12 - Label.size(), ' ') << Value << '\n';
}

void PrintReport(std::ostream& Out, const TImageReport& Report)
{
    const TFirmwareImage& Image = Report.Image;
    Out << Image.FileName << '\n';
    const bool SRecord = Image.Form == TFileForm::SRecord;
    PrintField(Out, "form", SRecord ? "S-record" : "binary");
    PrintField(Out, "size", CountText(Image.FileSize, "byte"));
    PrintField(Out, "kind", KindName(Image.Kind));
    if (Image.Fault) {
        const TFault& Fault = *Image.Fault;
        PrintField(Out, "fault", (Fault.Line > 0 ? "line " + std::to_string(Fault.Line) + ": " : "") + Fault.Message);
        return;
    }
    if (SRecord) {
        PrintField(Out, "header", QuotedHeader(Image.Header));
        PrintField(Out, "start", HexAddress(Image.StartAddress));
        PrintField(Out, "records", RecordsText(Image));
    }
    PrintField(Out, "image", CountText(Image.ImageSize, "byte"));
    if (SRecord) {
        PrintField(Out, "ranges", RangesText(Image.Ranges));
        PrintField(Out, "checksums", ChecksumText(Report));
        PrintField(Out, "layout", LayoutText(Report.ManufacturerLayout.value_or(false)));
    }
    PrintField(Out, "sha256", Report.Sha256);
}

// Every field is always present; null where it does not apply or is not known.
TJson JsonReport(const TImageReport& Report)
{
    const TFirmwareImage& Image = Report.Image;
    const bool Opened = Image.Form.has_value();
    const bool SRecord = Image.Form == TFileForm::SRecord;
    const bool Whole = !Image.Fault;
    TJson Json;
    Json["file"] = Image.FileName;
    Json["form"] = !Opened ? TJson() : SRecord ? TJson("srecord") : TJson("binary");
    Json["size"] = Opened ? TJson(Image.FileSize) : TJson();
    Json["kind"] = Opened ? TJson(std::string(KindKeyword(Image.Kind))) : TJson();
    Json["kind_name"] = Opened && Image.Kind != fkUnknown ? TJson(std::string(FirmwareNames[Image.Kind])) : TJson();
    Json["intact"] = Whole;
    Json["fault"] = Whole ? TJson()
                          : TJson{{"line", Image.Fault->Line > 0 ? TJson(Image.Fault->Line) : TJson()},
                                  {"message", Image.Fault->Message}};
    const bool Described = SRecord && Whole;
    Json["header"] = Described ? TJson(Image.Header) : TJson();
    Json["start_address"] = Described ? TJson(Image.StartAddress) : TJson();
    TJson Records;
    for (std::size_t Index = 0; Index < RecordKinds.size(); ++Index)
        Records[std::string("S") + RecordKinds[Index]] = Image.RecordCounts[Index];
    Json["records"] = Described ? Records : TJson();
    Json["image_size"] = Whole ? TJson(Image.ImageSize) : TJson();
    TJson Ranges = TJson::array();
    for (const TByteRange& Range : Image.Ranges)
        Ranges.push_back({{"offset", Range.Offset}, {"length", Range.Length}});
    Json["ranges"] = Described ? Ranges : TJson();
    const bool ChecksumFailed = SRecord && !Whole && Image.Fault->Message == CheckSumErrorText;
    Json["checksums_good"] = Described ? TJson(true) : ChecksumFailed ? TJson(false) : TJson();
    Json["manufacturer_layout"] =
        Described && Report.ManufacturerLayout ? TJson(*Report.ManufacturerLayout) : TJson();
    Json["sha256"] = Whole ? TJson(Report.Sha256) : TJson();
    return Json;
}

}  // namespace

int RunInfo(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors)
{
    int Status = ExitSuccess;
    bool First = true;
    for (const std::string& FileName : Options.FileNames) {
        const TImageReport Report = InspectFile(FileName, Options.Kind);
        if (Options.Json) {
            Out << JsonReport(Report).dump(-1, ' ', false, TJson::error_handler_t::replace) << '\n';
        } else if (Report.Image.Form) {
            Out << (First ? "" : "\n");
            PrintReport(Out, Report);
            First = false;
        }
        if (Report.Image.Fault) {
            PrintFileMessage(Errors, FileName, *Report.Image.Fault);
            Status = ExitFailure;
        }
    }
    return Status;
}
