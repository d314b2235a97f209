// tarnwick-cli verify, and the read-back of a conversion's output (--verify).

#include <new>
#include <optional>

#include "Abort.h"
#include "CliCommands.h"
#include "Failure.h"
#include "FileOperands.h"
#include "InspectionCommands.h"
#include "MessageLine.h"
#include "OutputVerification.h"
#include "ReportText.h"

namespace {

// Missing ranges a failed verify names.
constexpr std::size_t kMissingNamed = 3;

// Why Report is not an image safe to flash, if it is not: a fault while
// reading or a wrong checksum, no data at all, a size no kind has, a byte
// stored twice with different values, bytes of its kind's layout that no
// record's data holds last (an S2 checksum byte left there, or nothing), or
// an image of another size than its kind's. With a kind given, only the image counts; the unknown kind has
// no size or layout to check.
std::optional<TFault> VerifyFailure(const TImageReport& Report, bool KindGiven)
{
    const char* const BadFormat = MessageText(TMessage::IncorrectFileFormat);
    const TFirmwareImage& Image = Report.Image;
    if (std::optional<TFault> Fault = Image.FirstFault())
        return Fault;
    if (Image.Form == TFileForm::SRecord && Image.DataRecordCount() == 0)
        return TFault{0, BadFormat, "no data record"};
    if (Image.Form == TFileForm::Binary && Image.ImageSize == 0)
        return TFault{0, BadFormat, "an empty file"};
    if (!KindGiven && Image.Kind == fkUnknown)
        return TFault{0, BadFormat, "no firmware kind has a file of " + CountText(Image.FileSize, "byte")};
    // The file says two things of a byte: which one it means is not known.
    if (!Image.Contradictions.empty())
        return TFault{Image.Contradictions.front().Line, BadFormat, ContradictionText(Image.Contradictions.front())};
    if (!Report.Damaged.empty())
        return TFault{Report.Damaged.front().Line, BadFormat, DamageText(Report.Damaged.front())};
    if (Report.Missing && !Report.Missing->empty())
        return TFault{0, MessageText(TMessage::IncompleteImage),
                      "no data record for " + RangeListText(*Report.Missing, kMissingNamed) + "; " +
                          CountText(TotalLength(*Report.Missing), "byte") + " of " +
                          std::string(KindName(Image.Kind)) + " missing"};
    if (Image.Kind != fkUnknown && Image.ImageSize != BINSizes[Image.Kind])
        return TFault{0, BadFormat,
                      "an image of " + CountText(Image.ImageSize, "byte") + "; " +
                          std::string(KindName(Image.Kind)) + " has " + CountText(BINSizes[Image.Kind], "byte")};
    return std::nullopt;
}

std::string Description(const TImageReport& Report)
{
    std::string Text(KindName(Report.Image.Kind));
    if (Report.Image.Form != TFileForm::SRecord)
        return Text + ", binary image";
    return Text + ", " + std::string(LayoutText(Report.ManufacturerLayout.value_or(false))) + ", checksums " +
           ChecksumText(Report.Image);
}

}  // namespace

int RunVerify(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors)
{
    const TFileOperand File = InputOperand(Options.FileNames.front());
    RequireKindOfStream(File, Options.Kind.has_value());
    const TImageReport Report = InspectFile(File.EngineName, {Options.Kind, Options.Form});
    if (const std::optional<TFault> Failure = VerifyFailure(Report, Options.Kind.has_value())) {
        PrintFileMessage(Errors, File.Shown, *Failure);
        return ExitFailure;
    }
    Out << File.Shown << ": " << Description(Report) << '\n';
    return ExitSuccess;
}

int VerifyConversionOutput(const TConversionRequest& Request, std::int32_t StartAddress, std::ostream& Errors)
{
    const std::string& Output = Request.OutputName;
    const auto Print = [&](const TFailure& Failure) {
        PrintFileMessage(Errors, Output, {0, Failure.Text(), FailureReason(Failure)});
    };
    try {
        if (ConversionOutputMatches(Request, StartAddress))
            return ExitSuccess;
        Print({TMessage::VerificationFailed});
    } catch (const EFailure& Failure) {
        Print(Failure.Failure());
    } catch (const EAbort&) {
        // deliberately silent
    } catch (const std::bad_alloc&) {
        Print({TMessage::OutOfMemory});
    } catch (const std::exception& Error) {
        PrintMessageLine(Errors, "", Error.what());
    }
    return ExitFailure;
}
