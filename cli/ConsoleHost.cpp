#include "ConsoleHost.h"

#include <utility>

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

void TConsoleHost::NameLoadFailures(const TSRecord& Record, std::string FileName)
{
    FLoadingRecord = &Record;
    FLoadingFileName = std::move(FileName);
}

void TConsoleHost::ShowError(const std::string& Text)
{
    if (FBar)
        FBar->End();
    if (FLoadingRecord != nullptr && FLoadingRecord->CurrentLine() > 0)
        FErrors << FLoadingFileName << ':' << FLoadingRecord->CurrentLine() << ": ";
    FErrors << Text << '\n' << std::flush;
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
