// tarnwick-cli verify, and the read-back of a conversion's output (--verify).

#include <new>
#include <optional>

#include "Abort.h"
#include "CliCommands.h"
#include "ErrorBox.h"
#include "InspectionCommands.h"
#include "OutputVerification.h"
#include "ReportText.h"

namespace {

// Why Report is not an intact image of a firmware kind, if it is not: a
// fault while reading, a size no kind has, or an image of another size than
// its kind's. With a kind given, only the image's size counts; the unknown
// kind has none to check.
std::optional<TFault> VerifyFailure(const TImageReport& Report, bool KindGiven)
{
    const TFirmwareImage& Image = Report.Image;
    if (Image.Fault)
        return Image.Fault;
    if (!KindGiven && Image.Kind == fkUnknown)
        return TFault{0, "Incorrect file format. (no firmware kind has a file of " +
                             CountText(Image.FileSize, "byte") + ")"};
    if (Image.Kind != fkUnknown && Image.ImageSize != BINSizes[Image.Kind])
        return TFault{0, "Incorrect file format. (an image of " + CountText(Image.ImageSize, "byte") + "; " +
                             std::string(KindName(Image.Kind)) + " has " +
                             CountText(BINSizes[Image.Kind], "byte") + ")"};
    return std::nullopt;
}

std::string Description(const TImageReport& Report)
{
    std::string Text(KindName(Report.Image.Kind));
    if (Report.Image.Form != TFileForm::SRecord)
        return Text + ", binary image";
    return Text + ", " + std::string(LayoutText(Report.ManufacturerLayout.value_or(false))) + ", checksums " +
           ChecksumText(Report);
}

}  // namespace

int RunVerify(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors)
{
    const std::string& FileName = Options.FileNames.front();
    const TImageReport Report = InspectFile(FileName, Options.Kind);
    if (const std::optional<TFault> Failure = VerifyFailure(Report, Options.Kind.has_value())) {
        PrintFileMessage(Errors, FileName, *Failure);
        return ExitFailure;
    }
    Out << FileName << ": " << Description(Report) << '\n';
    return ExitSuccess;
}

int VerifyConversionOutput(const TConversionRequest& Request, std::int32_t StartAddress, std::ostream& Errors)
{
    const std::string& Output = Request.OutputName;
    const TErrorBoxScope Route([&](const std::string& Text) { PrintFileMessage(Errors, Output, {0, Text}); });
    try {
        if (ConversionOutputMatches(Request, StartAddress))
            return ExitSuccess;
        PrintFileMessage(Errors, Output, {0, "Verification failed."});
    } catch (const EAbort&) {
        // worded already
    } catch (const std::bad_alloc&) {
        PrintFileMessage(Errors, Output, {0, OutOfMemoryText});
    } catch (const std::exception& Error) {
        Errors << "tarnwick-cli: " << Error.what() << '\n';
    }
    return ExitFailure;
}
