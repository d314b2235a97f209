// Program start: the common controls, the error box the engine speaks
// through, the main window with the names given on the command line, and the
// message loop.

#include <windows.h>
#include <commctrl.h>

#include "Console.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "unMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int ShowCommand)
{
    const INITCOMMONCONTROLSEX Controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&Controls);
    SetErrorBoxHandler([](const std::string& Text) { ErrorMessageBox(::GetActiveWindow(), Text); });

    TfmMain fmMain;
    fmMain.Show(ShowCommand);
    fmMain.OpenCommandLine(CommandLineArguments(0, nullptr));
    return fmMain.Run();
}
