#include "StandardStreams.h"

std::optional<TStandardStream> StandardStreamFor(const std::string& FileName, TFileMode Mode) noexcept
{
    const bool Reads = Mode == TFileMode::ReadOnly;
    if (Reads && FileName == StandardInputName())
        return TStandardStream::Input;
    if (!Reads && FileName == StandardOutputName())
        return TStandardStream::Output;
    return std::nullopt;
}
