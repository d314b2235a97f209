#pragma once
// What a console program needs of its system: its arguments as UTF-8,
// whether its errors reach a person, and streams that carry UTF-8 unchanged.

#include <string>
#include <vector>

// The arguments after the program's name, as UTF-8. Windows hands main()
// its arguments in the ANSI code page, so there they are taken from the
// UTF-16 command line instead.
std::vector<std::string> CommandLineArguments(int Count, char** Values);

// Whether standard error is a terminal or console window.
bool ErrorsGoToTerminal();

// For its lifetime, standard output and error carry the program's UTF-8
// bytes as they are: on Windows the console shows UTF-8 and "\n" is not
// widened to "\r\n". The console is shared with the command prompt that
// started the program, so its output code page is given back at the end,
// also when Ctrl+C or closing the console window ends the program.
class TUtf8Console {
public:
    TUtf8Console();
    ~TUtf8Console();
    TUtf8Console(const TUtf8Console&) = delete;
    TUtf8Console& operator=(const TUtf8Console&) = delete;
};
