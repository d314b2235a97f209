// What TFile does alike on every system; the system calls are in
// FileAccessPosix.cpp and FileAccessWin32.cpp.

#include "FileAccess.h"

#include <cerrno>
#include <utility>

#include "FileFaultHook.h"
#include "FileHandles.h"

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

bool TFile::PrepareOpen(const std::string& FileName) noexcept
{
    if (FHandle >= 0) {
        ReleaseFileHandle(FHandle);
        FHandle = -1;
    }
    FPosition = 0;
    FWritten = false;
    try {
        FFileName = FileName;
        if (const int Fault = InjectedFault(TFileOp::Open, FFileName, 0)) {
            errno = Fault;
            return false;
        }
    } catch (...) {  // no memory for the name, or a hook that threw: Open promises no exception
        errno = ENOMEM;
        return false;
    }
    return true;
}
