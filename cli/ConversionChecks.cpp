#include "ConversionChecks.h"

#include <string>

#include "CommandLine.h"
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

}  // namespace

void WarnIfKindContradictsSize(TFirmwareKind Kind, std::int32_t Direction, const TFileOperand& Input,
                               TConsoleHost& Host)
{
    if (Kind == fkUnknown || Input.EngineName.empty())
        return;
    const TFirmwareKind BySize = KindOfInputSize(Input.EngineName, Direction);
    if (BySize == fkUnknown || BySize == Kind)
        return;
    Host.ShowLine(Input.Shown, "warning: a file of this size is " + std::string(FirmwareNames[BySize]) +
                                   " (--kind " + std::string(KindKeyword(BySize)) + "); converting it as " +
                                   std::string(FirmwareNames[Kind]) + ", as asked");
}
