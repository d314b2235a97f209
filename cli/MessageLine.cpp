#include "MessageLine.h"

void PrintMessageLine(std::ostream& Errors, std::string_view Place, std::string_view Text)
{
    Errors << "tarnwick-cli: ";
    if (!Place.empty())
        Errors << Place << ": ";
    Errors << Text << '\n' << std::flush;
}
