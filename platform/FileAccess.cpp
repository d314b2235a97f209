// What TFile does alike on every system; the system calls are in
// FileAccessPosix.cpp and FileAccessWin32.cpp.

#include "FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "FileFaultHook.h"
#include "FileHandles.h"
#include "InOutError.h"

TFile::~TFile()
{
    if (FHandle >= 0)
        ReleaseFileHandle(FHandle);
}

TFile::TFile(TFile&& Other) noexcept
    : FHandle(std::exchange(Other.FHandle, -1)),
      FFileName(std::move(Other.FFileName)),
      FPosition(std::exchange(Other.FPosition, 0)),
      FWritten(std::exchange(Other.FWritten, false))
{
}

TFile& TFile::operator=(TFile&& Other) noexcept
{
    if (this != &Other) {
        if (FHandle >= 0)
            ReleaseFileHandle(FHandle);
        FHandle = std::exchange(Other.FHandle, -1);
        FFileName = std::move(Other.FFileName);
        FPosition = std::exchange(Other.FPosition, 0);
        FWritten = std::exchange(Other.FWritten, false);
    }
    return *this;
}

bool TFile::PrepareOpen(const std::string& FileName, TFileMode Mode) noexcept
{
    if (FHandle >= 0) {
        ReleaseFileHandle(FHandle);
        FHandle = -1;
    }
    FPosition = 0;
    FWritten = false;
    try {
        FFileName = FileName;
        if (const int Fault = InjectedOpenFault(FFileName, Mode)) {
            errno = Fault;
            return false;
        }
    } catch (...) {  // no memory for the name, or a hook that threw: Open promises no exception
        errno = ENOMEM;
        return false;
    }
    return true;
}

std::size_t TFile::Read(void* Buffer, std::size_t Count)
{
    auto* Target = static_cast<std::uint8_t*>(Buffer);
    std::size_t Done = 0;
    while (Done < Count) {
        if (const int Fault = InjectedFault(TFileOp::Read, FFileName, FPosition))
            throw EInOutError(Fault, TIoOperation::Read, FFileName);
        const std::size_t Got = ReadOnce(FHandle, Target + Done, std::min(Count - Done, MaxTransfer), FFileName);
        if (Got == 0)
            break;  // end of file
        Done += Got;
        FPosition += static_cast<std::int64_t>(Got);
    }
    return Done;
}

void TFile::Write(const void* Buffer, std::size_t Count)
{
    const auto* Source = static_cast<const std::uint8_t*>(Buffer);
    std::size_t Done = 0;
    while (Done < Count) {
        FWritten = true;
        if (const int Fault = InjectedFault(TFileOp::Write, FFileName, FPosition))
            throw EInOutError(Fault, TIoOperation::Write, FFileName);
        const std::size_t Put = WriteOnce(FHandle, Source + Done, std::min(Count - Done, MaxTransfer), FFileName);
        if (Put == 0)  // nothing taken and no reason given: a full disk
            throw EInOutError(ENOSPC, TIoOperation::Write, FFileName);
        Done += Put;
        FPosition += static_cast<std::int64_t>(Put);
    }
}
