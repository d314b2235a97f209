#include "CliCommands.h"

#include <exception>
#include <string>

#include "Abort.h"
#include "CommandLine.h"
#include "ConsoleHost.h"
#include "ConversionDriver.h"
#include "ErrorBox.h"
#include "FirmwareCatalogue.h"
#include "InspectionCommands.h"

namespace {

std::string_view KindCaption(TFirmwareKind Kind)
{
    // Entry 0 of the captions is a message, not a name.
    return Kind == fkUnknown ? "unknown kind" : FirmwareNames[Kind];
}

std::int32_t DirectionOf(TCliCommand Command)
{
    return Command == TCliCommand::SreToBin ? DirectionSreToBin : DirectionBinToSre;
}

// The kind given, or the input's kind recognised by its size as the window
// does when a file is chosen. An unrecognised size is refused.
TFirmwareKind KindToConvert(const TCliOptions& Options)
{
    if (Options.Kind)
        return *Options.Kind;
    // Without both names the driver has the better word for the request.
    if (Options.InputName.empty() || Options.OutputName.empty())
        return fkUnknown;
    const TFirmwareKind Kind = DetectFirmwareKind(Options.InputName, DirectionOf(Options.Command));
    if (Kind == fkUnknown)
        ErrorAbort("Incorrect file format.");
    return Kind;
}

int RunConversion(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors,
                  bool ErrorsIsTerminal)
{
    TConsoleHost Host(Errors, ErrorsIsTerminal && !Options.Quiet);
    const TErrorBoxScope ErrorRoute([&Host](const std::string& Text) { Host.ShowError(Text); });
    TConversionDriver Driver(Host.Services());
    Host.NameLoadFailures(Driver.FRecord, Options.InputName);

    TConversionRequest Request{.InputName = Options.InputName,
                               .OutputName = Options.OutputName,
                               .Direction = DirectionOf(Options.Command),
                               .IgnoreFormat = Options.IgnoreFormat};
    try {
        Request.FirmwareKind = KindToConvert(Options);
        Driver.RunConversion(Request);
    } catch (const EAbort&) {
        Host.ConversionEnded(false);
        return ExitFailure;
    }
    Host.ConversionEnded(true);
    if (Options.VerifyOutput &&
        VerifyConversionOutput(Request, Driver.FRecord.StartAddress(), Errors) != ExitSuccess)
        return ExitFailure;
    if (Options.Verbose)
        Out << "Converted " << Options.InputName << " to " << Options.OutputName << ": "
            << KindCaption(Request.FirmwareKind) << ", " << Driver.FBufferSize << " bytes.\n";
    return ExitSuccess;
}

std::string DescribeDetected(TFirmwareKind Kind)
{
    if (Kind == fkUnknown)
        return "unknown";
    return std::string(KindKeyword(Kind)) + " (" + std::string(FirmwareNames[Kind]) + ")";
}

int RunDetect(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors)
{
    TConsoleHost Host(Errors, false);
    const TErrorBoxScope ErrorRoute([&Host](const std::string& Text) { Host.ShowError(Text); });
    try {
        const TFirmwareKind AsSRecords = DetectFirmwareKind(Options.InputName, DirectionSreToBin);
        const TFirmwareKind AsBinary = DetectFirmwareKind(Options.InputName, DirectionBinToSre);
        Out << "sre2bin: " << DescribeDetected(AsSRecords) << '\n'
            << "bin2sre: " << DescribeDetected(AsBinary) << '\n';
        if (AsSRecords == fkUnknown && AsBinary == fkUnknown)
            ErrorAbort("Incorrect file format.");
    } catch (const EAbort&) {
        return ExitFailure;
    }
    return ExitSuccess;
}

int RunParsed(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors,
              bool ErrorsIsTerminal)
{
    switch (Options.Command) {
    case TCliCommand::Help:
        Out << UsageText;
        return ExitSuccess;
    case TCliCommand::Version:
        Out << "tarnwick-cli " << TARNWICK_VERSION << '\n';
        return ExitSuccess;
    case TCliCommand::Detect:
        return RunDetect(Options, Out, Errors);
    case TCliCommand::Info:
        return RunInfo(Options, Out, Errors);
    case TCliCommand::Verify:
        return RunVerify(Options, Out, Errors);
    case TCliCommand::Diff:
        return RunDiff(Options, Out, Errors);
    case TCliCommand::SreToBin:
    case TCliCommand::BinToSre:
        break;
    }
    return RunConversion(Options, Out, Errors, ErrorsIsTerminal);
}

}  // namespace

int RunCli(std::span<const std::string_view> Arguments, std::ostream& Out, std::ostream& Errors,
           bool ErrorsIsTerminal)
{
    TCliOptions Options;
    try {
        Options = ParseCommandLine(Arguments);
    } catch (const EUsageError& Error) {
        Errors << "tarnwick-cli: " << Error.what() << "\n\n" << UsageText;
        return ExitUsage;
    }
    try {
        return RunParsed(Options, Out, Errors, ErrorsIsTerminal);
    } catch (const std::exception& Error) {
        // Beyond the driver, e.g. a failing size probe: still one clear line.
        Errors << "tarnwick-cli: " << Error.what() << '\n';
        return ExitFailure;
    }
}
