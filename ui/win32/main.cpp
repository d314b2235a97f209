// Program start: the answer to --help or --version, or else the common
// controls, the main window with the names given on the command line, and the
// message loop.

#include <windows.h>
#include <commctrl.h>

#include "Console.h"
#include "Usage.h"
#include "WideText.h"
#include "unMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int ShowCommand)
{
    const std::vector<std::string> Arguments = CommandLineArguments(0, nullptr);
    if (const std::optional<std::string> Answer = HelpOrVersionText(Arguments)) {
        ::MessageBoxW(nullptr, WideOrEmpty(*Answer).c_str(), L"Tarnwick", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    const INITCOMMONCONTROLSEX Controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&Controls);

    TfmMain fmMain;
    fmMain.Show(ShowCommand);
    fmMain.OpenCommandLine(Arguments);
    return fmMain.Run();
}
