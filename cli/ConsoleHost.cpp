#include "ConsoleHost.h"

#include <algorithm>
#include <utility>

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
    Services.ErrorBox = [this](const TFailure& Failure) { ShowError(Failure); };
    return Services;
}

void TConsoleHost::ShowFilesAs(std::vector<TFileOperand> Files)
{
    FFiles = std::move(Files);
}

void TConsoleHost::SetSubject(std::string Shown)
{
    FSubject = std::move(Shown);
}

void TConsoleHost::ShowError(const TFailure& Failure)
{
    const std::string Why = FailureReason(Failure);
    ShowLine(FailingFile(Failure), Why.empty() ? Failure.Text() : Failure.Text() + (" (" + Why + ")"));
}

void TConsoleHost::ShowLine(const std::string& File, const std::string& Text)
{
    if (FBar)
        FBar->End();
    PrintMessageLine(FErrors, File, Text);
}

// The subject while there is one, else the file the failure names (and its
// line in S-record text).
std::string TConsoleHost::FailingFile(const TFailure& Failure) const
{
    if (!FSubject.empty())
        return FSubject;
    if (Failure.FileName.empty())
        return "";
    std::string File = Shown(Failure.FileName);
    if (Failure.Line > 0)
        File += ':' + std::to_string(Failure.Line);
    return File;
}

// Name as the command line gave it.
std::string TConsoleHost::Shown(const std::string& Name) const
{
    const auto Operand = std::find_if(FFiles.begin(), FFiles.end(),
                                      [&Name](const TFileOperand& File) { return File.EngineName == Name; });
    return Operand == FFiles.end() ? Name : Operand->Shown;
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
