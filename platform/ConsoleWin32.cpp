#include "Console.h"

#include "WideText.h"

#include <atomic>
#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

std::vector<std::string> CommandLineArguments(int Count, char** Values)
{
    int WideCount = 0;
    LPWSTR* WideValues = ::CommandLineToArgvW(::GetCommandLineW(), &WideCount);
    if (WideValues == nullptr)  // out of memory: the ANSI arguments are better than none
        return Count > 1 ? std::vector<std::string>(Values + 1, Values + Count) : std::vector<std::string>();
    std::vector<std::string> Arguments;
    for (int Index = 1; Index < WideCount; ++Index)
        Arguments.push_back(Utf8FromWide(WideValues[Index]));
    ::LocalFree(WideValues);
    return Arguments;
}

bool ErrorsGoToTerminal()
{
    DWORD Mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &Mode) != 0;
}

namespace {

// The console's output code page before the program changed it; 0 while
// there is nothing to give back.
std::atomic<UINT> GivenBackCodePage{0};

void GiveCodePageBack()
{
    if (const UINT CodePage = GivenBackCodePage.exchange(0); CodePage != 0)
        ::SetConsoleOutputCP(CodePage);
}

// Ctrl+C, Ctrl+Break and closing the console end the process without
// unwinding: the code page goes back first, then the system's own handler
// ends the program as usual.
BOOL WINAPI GiveBackBeforeEnding(DWORD)
{
    GiveCodePageBack();
    return FALSE;
}

}  // namespace

TUtf8Console::TUtf8Console()
{
    // No console (output to a file or pipe): nothing to change or give back.
    if (const UINT Previous = ::GetConsoleOutputCP(); Previous != 0 && Previous != CP_UTF8) {
        GivenBackCodePage = Previous;
        ::SetConsoleCtrlHandler(GiveBackBeforeEnding, TRUE);
        ::SetConsoleOutputCP(CP_UTF8);
    }
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

TUtf8Console::~TUtf8Console()
{
    // What was written while the console showed UTF-8 is shown so.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    GiveCodePageBack();
    ::SetConsoleCtrlHandler(GiveBackBeforeEnding, FALSE);
}
