#pragma once
// What tarnwick.exe answers to the options a user may try on its command
// line: --help (also -h and /?) and --version (-V) are answered in a message
// box, as a Windows program answers them, not taken for file names.

#include <optional>
#include <string>
#include <vector>

// The answer to Arguments (the command line without the program's name):
// the version when they ask for it, else the usage when they ask for help,
// else nothing, and the arguments name the files to open.
std::optional<std::string> HelpOrVersionText(const std::vector<std::string>& Arguments);
