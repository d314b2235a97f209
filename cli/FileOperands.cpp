#include "FileOperands.h"

#include "CommandLine.h"
#include "FileAccess.h"
#include "StandardStreams.h"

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
    // A stream gives its bytes once: named twice, however spelled ("-",
    // /dev/stdin, /dev/fd/0), the second reading would find it empty.
    for (std::size_t First = 0; First < Operands.size(); ++First)
        for (std::size_t Second = First + 1; Second < Operands.size(); ++Second) {
            const std::string& Name = Operands[First].EngineName;
            const std::string& Other = Operands[Second].EngineName;
            if (IsStream(Name) && (Name == Other || SameFile(Name, Other)))
                throw EUsageError("'" + Typed[First] + "' and '" + Typed[Second] +
                                  "' are one stream, which can be read only once");
        }
    return Operands;
}

void RequireKindOfStream(const TFileOperand& Input, bool KindGiven)
{
    if (!KindGiven && IsStream(Input.EngineName))
        throw EUsageError(Input.Shown + ": " + NoSizeToRecognise + "; name it with --kind KIND");
}
