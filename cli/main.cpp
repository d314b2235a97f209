// tarnwick-cli: converts firmware images between S-record text and flat binary.

#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "CliCommands.h"

int main(int argc, char** argv)
{
    const std::vector<std::string_view> Arguments(argv + 1, argv + argc);
    return RunCli(Arguments, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
