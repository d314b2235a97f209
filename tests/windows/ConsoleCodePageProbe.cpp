// Runs a program in this console, as a user runs it from a command prompt
// whose output code page is 850, and checks that the console has that code
// page again once the program has ended.
// Usage: console-code-page-probe PROGRAM [ARGUMENT...]
// Exits with 77 (skipped) without a console: run it in a terminal.

#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <string>

namespace {

constexpr UINT UsersCodePage = 850;

// The command line after this program's own name, as it was given.
std::wstring CommandAfterOwnName()
{
    const std::wstring Line = ::GetCommandLineW();
    std::size_t At = 0;
    if (!Line.empty() && Line[0] == L'"')
        At = Line.find(L'"', 1) + 1;
    while (At < Line.size() && !std::iswspace(Line[At]))
        ++At;
    while (At < Line.size() && std::iswspace(Line[At]))
        ++At;
    return At < Line.size() ? Line.substr(At) : std::wstring();
}

}  // namespace

int wmain()
{
    if (::GetConsoleOutputCP() == 0) {
        std::fprintf(stderr, "console-code-page-probe: no console to try\n");
        return 77;
    }
    std::wstring Command = CommandAfterOwnName();
    if (Command.empty()) {
        std::fprintf(stderr, "usage: console-code-page-probe PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    ::SetConsoleOutputCP(UsersCodePage);

    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Process{};
    if (!::CreateProcessW(nullptr, Command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup,
                          &Process)) {
        std::fprintf(stderr, "console-code-page-probe: cannot start the program (error %lu)\n", ::GetLastError());
        return 2;
    }
    ::WaitForSingleObject(Process.hProcess, INFINITE);
    ::CloseHandle(Process.hThread);
    ::CloseHandle(Process.hProcess);

    const UINT After = ::GetConsoleOutputCP();
    if (After != UsersCodePage) {
        std::fprintf(stderr, "the program left the console in code page %u instead of %u\n", After, UsersCodePage);
        return 1;
    }
    return 0;
}
