// Large files on 32-bit systems too: off_t and fstat become 64-bit.
#define _FILE_OFFSET_BITS 64

#include "FileAccess.h"

#include "FileFaultHook.h"
#include "FileHandles.h"
#include "InOutError.h"
#include "StandardStreams.h"

#include <cerrno>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenFlags(TFileMode Mode)
{
    switch (Mode) {
    case TFileMode::ReadOnly:       return O_RDONLY;
    case TFileMode::ReadWrite:      return O_RDWR;
    case TFileMode::CreateTruncate: return O_WRONLY | O_CREAT | O_TRUNC;
    case TFileMode::Append:         return O_WRONLY | O_APPEND;
    case TFileMode::CreateNew:      return O_WRONLY | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

}  // namespace

void ReleaseFileHandle(TFileHandle Handle) noexcept
{
    ::close(Handle);
}

std::size_t ReadOnce(TFileHandle Handle, std::uint8_t* Target, std::size_t Count, const std::string& FileName)
{
    for (;;) {
        const ssize_t Got = ::read(Handle, Target, Count);
        if (Got >= 0)
            return static_cast<std::size_t>(Got);
        if (errno != EINTR)
            throw EInOutError(errno, TIoOperation::Read, FileName);
    }
}

std::size_t WriteOnce(TFileHandle Handle, const std::uint8_t* Source, std::size_t Count,
                      const std::string& FileName)
{
    for (;;) {
        const ssize_t Put = ::write(Handle, Source, Count);
        if (Put >= 0)
            return static_cast<std::size_t>(Put);
        if (errno != EINTR)
            throw EInOutError(errno, TIoOperation::Write, FileName);
    }
}

bool TFile::OpenStandard(TStandardStream Stream, const std::string& Name) noexcept
{
    // Standard output is written where the shell put it, never truncated.
    if (!PrepareOpen(Name, Stream == TStandardStream::Input ? TFileMode::ReadOnly : TFileMode::Append))
        return false;
    const int Original = Stream == TStandardStream::Input ? STDIN_FILENO : STDOUT_FILENO;
    FHandle = ::fcntl(Original, F_DUPFD_CLOEXEC, 0);
    return FHandle >= 0;
}

bool TFile::Open(const std::string& FileName, TFileMode Mode) noexcept
{
    // The process's own streams are shared with it, never reopened.
    if (const std::optional<TStandardStream> Stream = StandardStreamFor(FileName, Mode))
        return OpenStandard(*Stream, FileName);
    if (!PrepareOpen(FileName, Mode))
        return false;

    int Handle;
    do {
        Handle = ::open(FileName.c_str(), OpenFlags(Mode) | O_CLOEXEC, 0666);
    } while (Handle < 0 && errno == EINTR);
    if (Handle < 0)
        return false;

    // Read-only opening succeeds on a folder; it is no file of ours.
    struct stat Status {};
    if (::fstat(Handle, &Status) != 0 || S_ISDIR(Status.st_mode)) {
        const int Cause = S_ISDIR(Status.st_mode) ? EISDIR : errno;
        ::close(Handle);
        errno = Cause;
        return false;
    }
    FHandle = Handle;
    // Appended bytes land at the end: that is where the next write starts.
    if (Mode == TFileMode::Append)
        FPosition = static_cast<std::int64_t>(Status.st_size);
    return true;
}

std::int64_t TFile::Length()
{
    struct stat Status {};
    if (::fstat(FHandle, &Status) != 0)
        throw EInOutError(errno, TIoOperation::Read, FFileName);
    return static_cast<std::int64_t>(Status.st_size);
}

void TFile::Sync()
{
    if (const int Fault = InjectedFault(TFileOp::Sync, FFileName, FPosition))
        throw EInOutError(Fault, TIoOperation::Write, FFileName);
    while (::fsync(FHandle) != 0)
        if (errno != EINTR)
            throw EInOutError(errno, TIoOperation::Write, FFileName);
}

void TFile::Close()
{
    if (FHandle < 0)
        return;
    const int Handle = std::exchange(FHandle, -1);
    const TIoOperation Operation = FWritten ? TIoOperation::Write : TIoOperation::Read;
    if (const int Fault = InjectedFault(TFileOp::Close, FFileName, 0)) {
        ::close(Handle);  // the descriptor is released all the same
        throw EInOutError(Fault, Operation, FFileName);
    }
    // Linux releases the descriptor even when close fails, so it is never
    // retried; an interrupted close has lost nothing.
    if (::close(Handle) != 0 && errno != EINTR)
        throw EInOutError(errno, Operation, FFileName);
}

bool SameFile(const std::string& First, const std::string& Second) noexcept
{
    struct stat FirstStatus {};
    struct stat SecondStatus {};
    if (::stat(First.c_str(), &FirstStatus) != 0 || ::stat(Second.c_str(), &SecondStatus) != 0)
        return false;
    return FirstStatus.st_dev == SecondStatus.st_dev && FirstStatus.st_ino == SecondStatus.st_ino;
}
