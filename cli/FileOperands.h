#pragma once
// The files named on the command line: "-" stands for standard input where a
// file is read and for standard output where one is written.

#include <string>
#include <string_view>
#include <vector>

// The operand that stands for a standard stream.
inline constexpr std::string_view StandardStreamWord = "-";

struct TFileOperand {
    std::string EngineName;  // the name the engine opens
    std::string Shown;       // the name messages give it
};

TFileOperand InputOperand(const std::string& Typed);
TFileOperand OutputOperand(const std::string& Typed);
// The files that info, verify and diff read; a usage error when two of them
// name one stream.
std::vector<TFileOperand> InputOperands(const std::vector<std::string>& Typed);

inline constexpr const char* NoSizeToRecognise = "a stream's kind cannot be recognised by its size";

// A pipe, FIFO or device has no size to recognise a kind by: without a kind
// given, a usage error names Input and asks for --kind.
void RequireKindOfStream(const TFileOperand& Input, bool KindGiven);
