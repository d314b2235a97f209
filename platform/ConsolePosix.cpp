#include "Console.h"

#include <unistd.h>

std::vector<std::string> CommandLineArguments(int Count, char** Values)
{
    return Count > 1 ? std::vector<std::string>(Values + 1, Values + Count) : std::vector<std::string>();
}

bool ErrorsGoToTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

// Terminals here take UTF-8 and the C library translates nothing.
TUtf8Console::TUtf8Console() = default;
TUtf8Console::~TUtf8Console() = default;
