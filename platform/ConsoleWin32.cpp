#include "Console.h"

#include "WideText.h"

#include <cstdio>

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

void UseUtf8Console()
{
    ::SetConsoleOutputCP(CP_UTF8);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}
