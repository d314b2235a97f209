#include "FileOperands.h"

#include "CommandLine.h"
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

std::vector<TFileOperand> InputOperands(const std::vector<std::string>& Typed)
{
    std::vector<TFileOperand> Operands;
    for (const std::string& Name : Typed)
        Operands.push_back(InputOperand(Name));
    return Operands;
}

void RequireKindOfStream(const TFileOperand& Input, bool KindGiven)
{
    if (!KindGiven && IsStream(Input.EngineName))
        throw EUsageError(Input.Shown + ": " + NoSizeToRecognise + "; name it with --kind KIND");
}
