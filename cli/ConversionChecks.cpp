#include "ConversionChecks.h"

#include <cerrno>
#include <string>

#include "CommandLine.h"
#include "ErrorBox.h"
#include "FileAccess.h"
#include "InOutError.h"
#include "StandardStreams.h"

namespace {

// The kind whose size the input has; fkUnknown for none, or when the input
// has no size to tell.
TFirmwareKind KindOfInputSize(const std::string& FileName, std::int32_t Direction)
{
    TFile File;
    if (IsStream(FileName) || !File.Open(FileName, TFileMode::ReadOnly))
        return fkUnknown;
    try {
        return KindOfSize(File.Length(), Direction);
    } catch (const EInOutError&) {
        return fkUnknown;
    }
}

// Shows Text about the file Shown, then aborts silently.
[[noreturn]] void RefuseAbout(TConsoleHost& Host, const std::string& Shown, const std::string& Text, int Cause = 0)
{
    Host.SetSubject(Shown);
    ErrorAbort(Text, Cause);
}

}  // namespace

void WarnIfKindContradictsSize(TFirmwareKind Kind, std::int32_t Direction, const TFileOperand& Input,
                               TConsoleHost& Host)
{
    if (Kind == fkUnknown || Input.EngineName.empty())
        return;
    const TFirmwareKind BySize = KindOfInputSize(Input.EngineName, Direction);
    if (BySize == fkUnknown || BySize == Kind)
        return;
    Host.SetSubject(Input.Shown);
    Host.ShowError("warning: a file of this size is " + std::string(FirmwareNames[BySize]) + " (--kind " +
                   std::string(KindKeyword(BySize)) + "); converting it as " + std::string(FirmwareNames[Kind]) +
                   ", as asked");
    Host.SetSubject("");
}

void StageOutput(TReplacementFile& Replacement, const TFileOperand& Output, TConsoleHost& Host)
{
    if (Output.EngineName.empty())
        return;
    if (!Replacement.Prepare(Output.EngineName))
        RefuseAbout(Host, Output.Shown, "File not found.", errno);
}

void RefuseLossyResult(const TConversionRequest& Request, std::int32_t ImageSize, const TFileOperand& Input,
                       TConsoleHost& Host)
{
    if (Request.Direction == DirectionSreToBin && ImageSize == 0)
        RefuseAbout(Host, Input.Shown, "Nothing to convert. (no data records)");
    if (IsS3Style(Request.FirmwareKind) && ImageSize % 4 != 0)
        RefuseAbout(Host, Input.Shown,
                    "Incorrect file format. (an image of " + std::to_string(ImageSize) +
                        " bytes, not a whole number of the 32-bit words that S3 records swap)");
}

void CommitOutput(TReplacementFile& Replacement, const TFileOperand& Output, TConsoleHost& Host)
{
    try {
        Replacement.Commit();
    } catch (const EInOutError& Error) {
        RefuseAbout(Host, Output.Shown, "File write error.", Error.ErrorCode);
    }
}
