#include "FileOperands.h"

#include "StandardStreams.h"

namespace {

constexpr const char* StandardStreamWord = "-";

}  // namespace

TFileOperand InputOperand(const std::string& Typed)
{
    if (Typed == StandardStreamWord)
        return {StandardInputName(), "standard input"};
    return {Typed, Typed};
}

TFileOperand OutputOperand(const std::string& Typed)
{
    if (Typed == StandardStreamWord)
        return {StandardOutputName(), "standard output"};
    return {Typed, Typed};
}
