#include "FileFaultHook.h"

#include <utility>

namespace {

// Empty unless a test installs one; then consulted before every system call.
TFileFaultHook GFileFaultHook;
TFileMode GOpeningMode = TFileMode::ReadOnly;

}  // namespace

TFileFaultHook SetFileFaultHook(TFileFaultHook Hook)
{
    return std::exchange(GFileFaultHook, std::move(Hook));
}

int InjectedFault(TFileOp Op, const std::string& FileName, std::int64_t Position)
{
    if (!GFileFaultHook) [[likely]]
        return 0;
    return GFileFaultHook(Op, FileName, Position);
}

int InjectedOpenFault(const std::string& FileName, TFileMode Mode)
{
    if (!GFileFaultHook) [[likely]]
        return 0;
    GOpeningMode = Mode;
    const int Fault = GFileFaultHook(TFileOp::Open, FileName, 0);
    GOpeningMode = TFileMode::ReadOnly;
    return Fault;
}

TFileMode OpeningMode() noexcept
{
    return GOpeningMode;
}
