// A helper for the window's tests under Wine, doing what a user or the shell
// would do to another program's window:
//   window-probe texts TITLE            prints the texts of the controls of the
//                                       top-level window TITLE, one a line
//   window-probe drop TITLE FILE X Y    drops FILE on that window at client point X, Y
//   window-probe frame TITLE            prints its frame's edges: left top right bottom
//   window-probe default-button TITLE   prints the text of the push button that
//                                       shows itself as the default one
//   window-probe minimise TITLE         minimises it, as its title bar's button does
//   window-probe restore TITLE          restores it, as its taskbar button does
//   window-probe convert-and-minimise TITLE
//                                       presses Ctrl+C in it and minimises it at
//                                       once, so that it is minimised while the
//                                       conversion runs
//   window-probe focus TITLE            prints the text of the control that has
//                                       the keyboard focus in its thread, or
//                                       "(none)"
//   window-probe close TITLE            asks it to close, as the taskbar's menu does
//   window-probe end-session TITLE      tells it that the user logs off, as
//                                       Windows does before it ends the process
//   window-probe run-minimised PROGRAM [ARGUMENT]...
//                                       runs PROGRAM as a shortcut set to "Run:
//                                       Minimized" does, and exits with its status
// Exits with 1 when no window has that title.

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "Resources.h"
#include "WideText.h"

namespace {

// WM_GETTEXT rather than GetWindowText, which gives only a caption set at
// creation for a control of another process, not what an edit field holds.
BOOL CALLBACK PrintText(HWND Control, LPARAM)
{
    const auto Length = ::SendMessageW(Control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
    Text.resize(static_cast<std::size_t>(::SendMessageW(
        Control, WM_GETTEXT, Text.size(), reinterpret_cast<LPARAM>(Text.data()))));
    std::printf("%s\n", Utf8FromWide(Text).c_str());
    return TRUE;
}

// The shell's form of a drop, a DROPFILES header followed by the names, each
// ended by a zero, and a zero after the last, placed in the memory of the
// window's own process: a handle of this process would mean nothing there.
// What the receiver's DragFinish cannot free stays, for the test's short run.
LPVOID DropInProcessOf(HWND Window, const std::wstring& FileName, POINT At)
{
    std::string Drop(sizeof(DROPFILES), '\0');
    auto* Header = reinterpret_cast<DROPFILES*>(Drop.data());
    Header->pFiles = sizeof(DROPFILES);
    Header->pt = At;
    Header->fNC = FALSE;
    Header->fWide = TRUE;
    Drop.append(reinterpret_cast<const char*>(FileName.c_str()), FileName.size() * sizeof(wchar_t));
    Drop.append(2 * sizeof(wchar_t), '\0');

    DWORD ProcessId = 0;
    ::GetWindowThreadProcessId(Window, &ProcessId);
    const HANDLE Process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, ProcessId);
    if (Process == nullptr)
        return nullptr;
    LPVOID Remote = ::VirtualAllocEx(Process, nullptr, Drop.size(), MEM_COMMIT | MEM_RESERVE,
                                     PAGE_READWRITE);
    if (Remote != nullptr &&
        !::WriteProcessMemory(Process, Remote, Drop.data(), Drop.size(), nullptr))
        Remote = nullptr;
    ::CloseHandle(Process);
    return Remote;
}

BOOL CALLBACK PrintDefaultButton(HWND Control, LPARAM)
{
    wchar_t ClassName[16]{};
    ::GetClassNameW(Control, ClassName, 16);
    const LONG_PTR Style = ::GetWindowLongPtrW(Control, GWL_STYLE);
    if (::lstrcmpiW(ClassName, L"Button") == 0 && (Style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        PrintText(Control, 0);
    return TRUE;
}

void PrintText(HWND Control)
{
    PrintText(Control, 0);
}

// Quoted as CommandLineToArgvW takes it back, for arguments without quotes
// or trailing backslashes, as the tests' are.
std::wstring CommandLineOf(int Count, wchar_t** Values)
{
    std::wstring Line;
    for (int Index = 0; Index < Count; ++Index)
        Line += (Index > 0 ? L" \"" : L"\"") + std::wstring(Values[Index]) + L"\"";
    return Line;
}

int RunMinimised(int Count, wchar_t** Values)
{
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESHOWWINDOW;
    Startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION Process{};
    std::wstring Line = CommandLineOf(Count, Values);
    if (!::CreateProcessW(Values[0], Line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup, &Process))
        return 1;
    ::WaitForSingleObject(Process.hProcess, INFINITE);
    DWORD Status = 1;
    ::GetExitCodeProcess(Process.hProcess, &Status);
    ::CloseHandle(Process.hThread);
    ::CloseHandle(Process.hProcess);
    return static_cast<int>(Status);
}

}  // namespace

int wmain(int Count, wchar_t** Values)
{
    if (Count >= 3 && std::wstring(Values[1]) == L"run-minimised")
        return RunMinimised(Count - 2, Values + 2);
    if (Count < 3) {
        std::fprintf(stderr, "usage: window-probe texts|frame|default-button|minimise|restore|"
                             "convert-and-minimise|focus|close|end-session TITLE\n"
                             "       window-probe drop TITLE FILE X Y\n"
                             "       window-probe run-minimised PROGRAM [ARGUMENT]...\n");
        return 2;
    }
    const std::wstring Command = Values[1];
    const HWND Window = ::FindWindowW(nullptr, Values[2]);
    if (Window == nullptr) {
        std::fprintf(stderr, "window-probe: no window titled \"%s\"\n", Utf8FromWide(Values[2]).c_str());
        return 1;
    }
    if (Command == L"texts") {
        ::EnumChildWindows(Window, PrintText, 0);
        return 0;
    }
    if (Command == L"frame") {
        RECT Frame{};
        ::GetWindowRect(Window, &Frame);
        std::printf("%ld %ld %ld %ld\n", Frame.left, Frame.top, Frame.right, Frame.bottom);
        return 0;
    }
    if (Command == L"default-button") {
        ::EnumChildWindows(Window, PrintDefaultButton, 0);
        return 0;
    }
    if (Command == L"minimise")
        return ::PostMessageW(Window, WM_SYSCOMMAND, SC_MINIMIZE, 0) ? 0 : 1;
    if (Command == L"restore")
        return ::PostMessageW(Window, WM_SYSCOMMAND, SC_RESTORE, 0) ? 0 : 1;
    if (Command == L"convert-and-minimise")
        return ::PostMessageW(Window, WM_COMMAND, MAKEWPARAM(IDM_CONVERT_SHORTCUT, 1), 0) &&
                       ::PostMessageW(Window, WM_SYSCOMMAND, SC_MINIMIZE, 0)
                   ? 0
                   : 1;
    if (Command == L"focus") {
        GUITHREADINFO Info{};
        Info.cbSize = sizeof Info;
        if (::GetGUIThreadInfo(::GetWindowThreadProcessId(Window, nullptr), &Info) && Info.hwndFocus != nullptr)
            PrintText(Info.hwndFocus);
        else
            std::printf("(none)\n");
        return 0;
    }
    if (Command == L"close")
        return ::PostMessageW(Window, WM_CLOSE, 0, 0) ? 0 : 1;
    if (Command == L"end-session") {
        // The flag is the top bit: a negative LPARAM in 32-bit programs.
        const auto LogOff = static_cast<LPARAM>(static_cast<LONG>(ENDSESSION_LOGOFF));
        ::SendMessageW(Window, WM_QUERYENDSESSION, 0, LogOff);
        ::SendMessageW(Window, WM_ENDSESSION, TRUE, LogOff);
        return 0;
    }
    if (Command == L"drop" && Count == 6) {
        const POINT At{std::wcstol(Values[4], nullptr, 10), std::wcstol(Values[5], nullptr, 10)};
        const LPVOID Drop = DropInProcessOf(Window, Values[3], At);
        return Drop != nullptr &&
                       ::PostMessageW(Window, WM_DROPFILES, reinterpret_cast<WPARAM>(Drop), 0)
                   ? 0
                   : 1;
    }
    std::fprintf(stderr, "window-probe: unknown command\n");
    return 2;
}
