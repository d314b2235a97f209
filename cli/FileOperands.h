#pragma once
// The files named on the command line: "-" stands for standard input where a
// file is read and for standard output where one is written.

#include <string>

struct TFileOperand {
    std::string EngineName;  // the name the engine opens
    std::string Shown;       // the name messages give it
};

TFileOperand InputOperand(const std::string& Typed);
TFileOperand OutputOperand(const std::string& Typed);
