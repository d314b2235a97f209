#include "ConsoleHost.h"

#include <algorithm>
#include <utility>

#include "ErrorBox.h"
#include "FailureReason.h"
#include "MessageLine.h"

TConsoleHost::TConsoleHost(std::ostream& Errors, bool ShowProgress) : FErrors(Errors)
{
    if (ShowProgress)
        FBar.emplace(Errors);
}

THostServices TConsoleHost::Services()
{
    THostServices Services;
    // The bar runs while the controls are locked, which is exactly while the
    // conversion works; the resets to 0 around it are not shown.
    Services.SetControlsEnabled = [this](bool Enabled) {
        if (!FBar)
            return;
        if (Enabled)
            FBar->Hold();
        else
            FBar->Begin();
    };
    Services.SetProgress = [this](std::int32_t Position) {
        if (FBar)
            FBar->Update(Position);
    };
    Services.ProcessMessages = [] {};  // a console has no window messages to pump
    Services.ErrorBox = [this](const std::string& Text) { ShowError(Text); };
    return Services;
}

void TConsoleHost::NameFailuresOf(const TSRecord& Record, std::vector<TFileOperand> Files)
{
    FRecord = &Record;
    FFiles = std::move(Files);
}

void TConsoleHost::SetSubject(std::string Shown)
{
    FSubject = std::move(Shown);
}

void TConsoleHost::ShowError(const std::string& Text)
{
    if (FBar)
        FBar->End();
    PrintMessageLine(FErrors, FailingFile(), Text + Reason(Text));
}

// The subject while there is one, else the file the message names, else the
// file of the record's operation (and the line of a load).
std::string TConsoleHost::FailingFile() const
{
    if (!FSubject.empty())
        return FSubject;
    if (const std::string& Named = ErrorBoxDetail().FileName; !Named.empty())
        return Shown(Named);
    if (FRecord == nullptr || FRecord->CurrentFileName().empty())
        return "";
    std::string File = Shown(FRecord->CurrentFileName());
    if (FRecord->CurrentLine() > 0)
        File += ':' + std::to_string(FRecord->CurrentLine());
    return File;
}

// Name as the command line gave it.
std::string TConsoleHost::Shown(const std::string& Name) const
{
    const auto Operand = std::find_if(FFiles.begin(), FFiles.end(),
                                      [&Name](const TFileOperand& File) { return File.EngineName == Name; });
    return Operand == FFiles.end() ? Name : Operand->Shown;
}

// " (why)" for the message Text being shown, or nothing: the words the
// message came with, then the system's or the engine's reason.
std::string TConsoleHost::Reason(const std::string& Text) const
{
    const TErrorDetail& Detail = ErrorBoxDetail();
    const std::string Known = FailureReason(Text, Detail.Cause, FRecord);
    const std::string Why = Detail.Reason.empty() || Known.empty() ? Detail.Reason + Known
                                                                  : Detail.Reason + ": " + Known;
    return Why.empty() ? Why : " (" + Why + ")";
}

void TConsoleHost::ConversionEnded(bool Succeeded)
{
    if (!FBar)
        return;
    if (Succeeded)
        FBar->End(100);
    else
        FBar->End();
}
