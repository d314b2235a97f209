#pragma once
// The window's modal helpers: the error box and the two file dialogs.

#include <windows.h>

#include <optional>
#include <string>

#include "MainView.h"

// The modal error box: title "Error", error icon, one OK button.
void ErrorMessageBox(HWND Owner, const std::string& Text);

// A common file dialog that keeps its settings between showings and offers
// the name last chosen in it again.
class TFileDialog {
public:
    enum class TKind { Open, Save };

    explicit TFileDialog(TKind Kind) : FKind(Kind) {}

    void Configure(const TFileDialogSettings& Settings) { FSettings = Settings; }
    // The chosen name in UTF-8, or nothing when the user cancelled. The save
    // dialog asks before an existing file is chosen.
    std::optional<std::string> Execute(HWND Owner);

private:
    TKind FKind;
    TFileDialogSettings FSettings;
    std::wstring FFileName;  // the name last chosen
};
