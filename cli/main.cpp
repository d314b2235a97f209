// tarnwick-cli: converts firmware images between S-record text and flat binary.

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "CliCommands.h"
#include "Console.h"

int main(int argc, char** argv)
{
    const TUtf8Console Console;
    const std::vector<std::string> Arguments = CommandLineArguments(argc, argv);
    const std::vector<std::string_view> Views(Arguments.begin(), Arguments.end());
    return RunCli(Views, std::cout, std::cerr, ErrorsGoToTerminal());
}
