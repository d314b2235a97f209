// tarnwick-cli info: what each file is, for people or as JSON.

#include <cstdio>

#include "CliCommands.h"
#include "FileOperands.h"
#include "InspectionCommands.h"
#include "JsonText.h"
#include "ReportText.h"

namespace {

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

void PrintField(std::ostream& Out, std::string_view Label, std::string_view Value)
{
    Out << "  " << Label << std::string(12 - Label.size(), ' ') << Value << '\n';
}

// Missing ranges named before the rest are counted.
constexpr std::size_t kMissingNamed = 8;

std::string MissingText(const std::vector<TByteRange>& Missing)
{
    if (Missing.empty())
        return "none";
    return RangeListText(Missing, kMissingNamed) + " (" + CountText(TotalLength(Missing), "byte") + ")";
}

// Conflicts and damaged bytes named before the rest are counted.
constexpr std::size_t kConflictsNamed = 3;

std::string ConflictsText(const std::vector<TContradiction>& Conflicts)
{
    return FirstNamedText(Conflicts.size(), kConflictsNamed, [&](std::size_t Index) {
        const TContradiction& Conflict = Conflicts[Index];
        return RangeText({Conflict.Offset, Conflict.Length}) + " (lines " + std::to_string(Conflict.EarlierLine) +
               " and " + std::to_string(Conflict.Line) + ")";
    });
}

std::string DamagedText(const std::vector<TLeftChecksum>& Damaged)
{
    return FirstNamedText(Damaged.size(), kConflictsNamed, [&](std::size_t Index) {
        char Entry[64];
        std::snprintf(Entry, sizeof Entry, "0x%06X (S2 checksum byte of line %d)",
                      static_cast<unsigned>(Damaged[Index].Offset), static_cast<int>(Damaged[Index].Line));
        return std::string(Entry);
    });
}

void PrintReport(std::ostream& Out, const std::string& Shown, const TImageReport& Report)
{
    const TFirmwareImage& Image = Report.Image;
    Out << Shown << '\n';
    const bool SRecord = Image.Form == TFileForm::SRecord;
    PrintField(Out, "form", SRecord ? "S-record" : "binary");
    PrintField(Out, "size", CountText(Image.FileSize, "byte"));
    PrintField(Out, "kind", KindName(Image.Kind));
    if (Image.Fault) {
        const TFault Fault = *Image.FirstFault();
        PrintField(Out, "fault", (Fault.Line > 0 ? "line " + std::to_string(Fault.Line) + ": " : "") + FaultText(Fault));
        return;
    }
    if (SRecord) {
        PrintField(Out, "header", QuotedHeader(Image.Header));
        PrintField(Out, "start", HexAddress(Image.StartAddress));
        PrintField(Out, "records", RecordsText(Image));
    }
    PrintField(Out, "image", CountText(Image.ImageSize, "byte"));
    if (SRecord) {
        PrintField(Out, "ranges", RangeListText(Image.Ranges, Image.Ranges.size()));
        if (Report.Missing) {
            PrintField(Out, "missing", MissingText(*Report.Missing));
            PrintField(Out, "damaged", DamagedText(Report.Damaged));
        }
        PrintField(Out, "conflicts", ConflictsText(Image.Contradictions));
        PrintField(Out, "checksums", ChecksumText(Image));
        PrintField(Out, "layout", LayoutText(Report.ManufacturerLayout.value_or(false)));
    }
    PrintField(Out, "sha256", Report.Sha256);
}

// Every field is always present; null where it does not apply or is not known.
TJson JsonReport(const std::string& FileName, const TImageReport& Report)
{
    const TFirmwareImage& Image = Report.Image;
    const bool Opened = Image.Form.has_value();
    const bool SRecord = Image.Form == TFileForm::SRecord;
    const bool Whole = Opened && !Image.Fault;
    const std::optional<TFault> Fault = Image.FirstFault();
    TJson Json;
    Json["file"] = FileName;
    Json["form"] = !Opened ? TJson() : SRecord ? TJson("srecord") : TJson("binary");
    Json["size"] = Opened ? TJson(Image.FileSize) : TJson();
    Json["kind"] = Opened ? TJson(std::string(KindKeyword(Image.Kind))) : TJson();
    Json["kind_name"] = Opened && Image.Kind != fkUnknown ? TJson(std::string(FirmwareNames[Image.Kind])) : TJson();
    Json["intact"] = Whole && !Fault;
    Json["fault"] = !Fault ? TJson()
                           : TJson{{"line", Fault->Line > 0 ? TJson(Fault->Line) : TJson()},
                                   {"message", Fault->Message},
                                   {"reason", Fault->Reason.empty() ? TJson() : TJson(Fault->Reason)}};
    const bool Described = SRecord && Whole;
    Json["header"] = Described ? TJson(Image.Header) : TJson();
    Json["start_address"] = Described ? TJson(static_cast<std::uint32_t>(Image.StartAddress)) : TJson();
    TJson Records;
    for (std::size_t Index = 0; Index < RecordKinds.size(); ++Index)
        Records[std::string("S") + RecordKinds[Index]] = Image.RecordCounts[Index];
    Json["records"] = Described ? Records : TJson();
    Json["image_size"] = Whole ? TJson(Image.ImageSize) : TJson();
    Json["ranges"] = Described ? JsonRanges(Image.Ranges) : TJson();
    Json["missing"] = Described && Report.Missing ? JsonRanges(*Report.Missing) : TJson();
    TJson Damaged = TJson::array();
    for (const TLeftChecksum& Byte : Report.Damaged)
        Damaged.push_back({{"offset", Byte.Offset}, {"line", Byte.Line}});
    Json["damaged"] = Described && Report.Missing ? Damaged : TJson();
    TJson Conflicts = TJson::array();
    for (const TContradiction& Conflict : Image.Contradictions)
        Conflicts.push_back({{"offset", Conflict.Offset},
                             {"length", Conflict.Length},
                             {"earlier_line", Conflict.EarlierLine},
                             {"line", Conflict.Line}});
    Json["conflicts"] = Described ? Conflicts : TJson();
    const bool ChecksumFailed = !Image.ChecksumErrorLines.empty();
    Json["checksums_good"] = SRecord && (Whole || ChecksumFailed) ? TJson(!ChecksumFailed) : TJson();
    Json["checksum_errors"] = SRecord ? TJson(Image.ChecksumErrorLines) : TJson();
    Json["manufacturer_layout"] =
        Described && Report.ManufacturerLayout ? TJson(*Report.ManufacturerLayout) : TJson();
    Json["sha256"] = Whole ? TJson(Report.Sha256) : TJson();
    return Json;
}

}  // namespace

int RunInfo(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors)
{
    const std::vector<TFileOperand> Files = InputOperands(Options.FileNames);
    for (const TFileOperand& File : Files)
        RequireKindOfStream(File, Options.Kind.has_value());
    int Status = ExitSuccess;
    bool First = true;
    for (std::size_t Index = 0; Index < Files.size(); ++Index) {
        const TFileOperand& File = Files[Index];
        const TImageReport Report = InspectFile(File.EngineName, {Options.Kind, Options.Form, true});
        if (Options.Json) {
            Out << JsonReport(Options.FileNames[Index], Report).dump(-1, ' ', false, TJson::error_handler_t::replace)
                << '\n';
        } else if (Report.Image.Form) {
            Out << (First ? "" : "\n");
            PrintReport(Out, File.Shown, Report);
            First = false;
        }
        if (const std::optional<TFault> Fault = Report.Image.FirstFault()) {
            PrintFileMessage(Errors, File.Shown, *Fault);
            Status = ExitFailure;
        }
    }
    return Status;
}
