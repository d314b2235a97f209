#include "CliCommands.h"

#include <exception>
#include <string>

#include "Abort.h"
#include "CommandLine.h"
#include "ConsoleHost.h"
#include "ConversionChecks.h"
#include "ConversionDriver.h"
#include "Failure.h"
#include "FileAccess.h"
#include "FileOperands.h"
#include "FirmwareCatalogue.h"
#include "InspectionCommands.h"
#include "MessageLine.h"
#include "StandardStreams.h"
#include "TarnwickVersion.h"

namespace {

// A standard stream, even one redirected to a file, or a pipe or device.
bool ReadOnlyOnce(const std::string& EngineName)
{
    return EngineName == StandardInputName() || EngineName == StandardOutputName() || IsStream(EngineName);
}

std::string_view KindCaption(TFirmwareKind Kind)
{
    // Entry 0 of the captions is a message, not a name.
    return Kind == fkUnknown ? "unknown kind" : FirmwareNames[Kind];
}

std::int32_t DirectionOf(TCliCommand Command)
{
    return Command == TCliCommand::SreToBin ? DirectionSreToBin : DirectionBinToSre;
}

// What makes a file of no catalogue size convert after all.
std::string KindHint(const TCliOptions& Options)
{
    if (Options.Command == TCliCommand::BinToSre)
        return "no firmware kind has this size; with --ignore-format, '--kind unknown' "
               "writes the whole image as one run of records";
    return "no firmware kind has this size; '--kind KIND' converts it as that kind";
}

// The kind given, or the input's kind recognised by its size as the window
// does when a file is chosen. An unrecognised size is refused.
TFirmwareKind KindToConvert(const TCliOptions& Options, const TFileOperand& Input, TConsoleHost& Host)
{
    if (Options.Kind) {
        WarnIfKindContradictsSize(*Options.Kind, DirectionOf(Options.Command), Input, Host);
        return *Options.Kind;
    }
    // Without both names the driver has the better word for the request.
    if (Options.InputName.empty() || Options.OutputName.empty())
        return fkUnknown;
    Host.SetSubject(Input.Shown);
    const TFirmwareKind Kind = DetectFirmwareKind(Input.EngineName, DirectionOf(Options.Command));
    if (Kind == fkUnknown)
        Fail({.Message = TMessage::IncorrectFileFormat, .Reason = KindHint(Options)});
    Host.SetSubject("");
    return Kind;
}

int RunConversion(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors,
                  bool ErrorsIsTerminal)
{
    const TFileOperand Input = InputOperand(Options.InputName);
    const TFileOperand Output = OutputOperand(Options.OutputName);
    RequireKindOfStream(Input, Options.Kind.has_value());
    // Verification reads both files again; a stream goes by only once.
    if (Options.VerifyOutput && (ReadOnlyOnce(Input.EngineName) || ReadOnlyOnce(Output.EngineName)))
        throw EUsageError("--verify reads INPUT and OUTPUT again and cannot take a stream");
    // The output would replace the input that verification reads again.
    if (Options.VerifyOutput && SameFile(Input.EngineName, Output.EngineName))
        throw EUsageError("--verify reads INPUT again and cannot take it as OUTPUT");

    TConsoleHost Host(Errors, ErrorsIsTerminal && !Options.Quiet);
    Host.ShowFilesAs({Input, Output});
    TConversionDriver Driver(Host.Services());

    TConversionRequest Request{.InputName = Input.EngineName,
                               .OutputName = Output.EngineName,
                               .Direction = DirectionOf(Options.Command),
                               .IgnoreFormat = Options.IgnoreFormat};
    try {
        Request.FirmwareKind = KindToConvert(Options, Input, Host);
        Driver.RunConversion(Request);
    } catch (const EFailure& Failure) {
        Host.ShowError(Failure.Failure());
        Host.ConversionEnded(false);
        return ExitFailure;
    } catch (const EAbort&) {
        Host.ConversionEnded(false);
        return ExitFailure;
    }
    Host.ConversionEnded(true);
    if (Options.VerifyOutput &&
        VerifyConversionOutput(Request, Driver.FRecord.StartAddress(), Errors) != ExitSuccess)
        return ExitFailure;
    if (Options.Verbose) {
        // Never into the converted data.
        std::ostream& Report = Output.EngineName == StandardOutputName() ? Errors : Out;
        Report << "Converted " << Input.Shown << " to " << Output.Shown << ": "
               << KindCaption(Request.FirmwareKind) << ", " << Driver.FBufferSize << " bytes.\n";
    }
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
    const TFileOperand File = InputOperand(Options.InputName);
    TConsoleHost Host(Errors, false);
    Host.SetSubject(File.Shown);
    try {
        if (IsStream(File.EngineName)) {
            PrintMessageLine(Errors, File.Shown, NoSizeToRecognise);
            return ExitFailure;
        }
        const TFirmwareKind AsSRecords = DetectFirmwareKind(File.EngineName, DirectionSreToBin);
        const TFirmwareKind AsBinary = DetectFirmwareKind(File.EngineName, DirectionBinToSre);
        Out << "sre2bin: " << DescribeDetected(AsSRecords) << '\n'
            << "bin2sre: " << DescribeDetected(AsBinary) << '\n';
        if (AsSRecords == fkUnknown && AsBinary == fkUnknown)
            Fail({.Message = TMessage::IncorrectFileFormat, .Reason = "no firmware kind has a file of this size"});
    } catch (const EFailure& Failure) {
        Host.ShowError(Failure.Failure());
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
        Out << "tarnwick-cli " << TarnwickVersion << '\n';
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

int UsageFailure(std::ostream& Errors, const EUsageError& Error)
{
    PrintMessageLine(Errors, "", Error.what());
    Errors << ShortUsage();
    return ExitUsage;
}

// What was written to Out has reached it; cat fails the same way on a full disk.
bool Delivered(std::ostream& Out)
{
    Out.flush();
    return !Out.fail();
}

}  // namespace

int RunCli(std::span<const std::string_view> Arguments, std::ostream& Out, std::ostream& Errors,
           bool ErrorsIsTerminal)
{
    int Status = ExitSuccess;
    // diff answers trouble with 2, as cmp does, since 1 means "differ".
    int TroubleStatus = ExitFailure;
    try {
        const TCliOptions Options = ParseCommandLine(Arguments);
        if (Options.Command == TCliCommand::Diff)
            TroubleStatus = ExitTrouble;
        Status = RunParsed(Options, Out, Errors, ErrorsIsTerminal);
    } catch (const EUsageError& Error) {
        return UsageFailure(Errors, Error);
    } catch (const std::exception& Error) {
        // Beyond the driver, e.g. a failing size probe: still one clear line.
        PrintMessageLine(Errors, "", Error.what());
        Status = TroubleStatus;
    }
    if (!Delivered(Out)) {
        PrintMessageLine(Errors, "standard output", MessageText(TMessage::FileWriteError));
        return TroubleStatus;
    }
    return Status;
}
