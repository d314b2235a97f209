#include "Dialogs.h"

#include <commdlg.h>

#include "WideText.h"

namespace {

// Room for long names ("\\?\" names reach 32767 characters).
constexpr std::size_t NameCapacity = 32768;

// One filter: display text and pattern, each ended by a zero, and a zero after the last.
std::wstring FilterOf(const TFileDialogSettings& Settings)
{
    const std::wstring Pattern = WideOrEmpty(Settings.Pattern);
    std::wstring Filter = WideOrEmpty(Settings.Description) + L" (" + Pattern + L")";
    Filter += L'\0';
    Filter += Pattern;
    Filter += L'\0';
    return Filter;
}

}  // namespace

void ErrorMessageBox(HWND Owner, const std::string& Text)
{
    ::MessageBoxW(Owner, WideOrEmpty(Text).c_str(), L"Error", MB_OK | MB_ICONERROR);
}

std::optional<std::string> TFileDialog::Execute(HWND Owner)
{
    std::wstring Name = FFileName;
    Name.resize(NameCapacity, L'\0');
    const std::wstring Filter = FilterOf(FSettings);
    const std::wstring Title = WideOrEmpty(FSettings.Title);
    const std::wstring DefaultExtension = WideOrEmpty(FSettings.DefaultExtension);

    OPENFILENAMEW Dialog{};
    Dialog.lStructSize = sizeof Dialog;
    Dialog.hwndOwner = Owner;
    Dialog.lpstrFilter = Filter.c_str();
    Dialog.nFilterIndex = 1;
    Dialog.lpstrFile = Name.data();
    Dialog.nMaxFile = static_cast<DWORD>(Name.size());
    Dialog.lpstrTitle = Title.c_str();
    Dialog.lpstrDefExt = DefaultExtension.c_str();
    // Any name may be typed, also of a file or folder that does not exist; the
    // program's working folder stays where it is, for names typed by hand.
    Dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (FKind == TKind::Save)
        Dialog.Flags |= OFN_OVERWRITEPROMPT;

    const BOOL Chosen = FKind == TKind::Open ? ::GetOpenFileNameW(&Dialog)
                                             : ::GetSaveFileNameW(&Dialog);
    if (!Chosen)
        return std::nullopt;
    FFileName = Name.c_str();
    return Utf8FromWide(FFileName);
}
