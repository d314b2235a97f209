#pragma once
// Runs a program as a user would: a child process in a folder of its own,
// with its output, error output and exit status captured.

#include <filesystem>
#include <string>
#include <vector>

struct TChildRun {
    int Status = -1;  // the exit status; -1 when the child did not exit normally
    std::string Out;
    std::string Errors;
};

// Runs Program with Arguments (UTF-8) in Folder, standard input empty.
// Errors go to ErrorsPath when given (a terminal, say), to a file that is
// read back otherwise. Throws std::system_error when Program cannot start.
TChildRun RunChild(const std::string& Program, const std::vector<std::string>& Arguments,
                   const std::filesystem::path& Folder, const std::string& ErrorsPath = "");
