#pragma once
// tarnwick-cli from its arguments to its exit status.

#include <ostream>
#include <span>
#include <string_view>

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;  // the conversion failed or was refused
inline constexpr int ExitUsage = 2;
inline constexpr int ExitTrouble = 2;  // diff: a file could not be read, or the output not written

// Arguments without the program name. Progress is drawn on Errors only when
// ErrorsIsTerminal.
int RunCli(std::span<const std::string_view> Arguments, std::ostream& Out, std::ostream& Errors,
           bool ErrorsIsTerminal);
