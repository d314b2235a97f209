#pragma once
// The one form of every message of tarnwick-cli on the error stream, as GNU
// tools write theirs: "tarnwick-cli: PLACE: text", or "tarnwick-cli: text"
// where no file is concerned. PLACE is a file, or "FILE:LINE" for a line of
// S-record text.

#include <ostream>
#include <string_view>

void PrintMessageLine(std::ostream& Errors, std::string_view Place, std::string_view Text);
