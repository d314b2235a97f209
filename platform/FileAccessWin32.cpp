// Files on Windows: CreateFileW with UTF-16 names, never the C runtime, so
// that nothing translates line ends or stops at 0x1A and no name passes
// through the ANSI code page.

#include "FileAccess.h"

#include "FileFaultHook.h"
#include "FileHandles.h"
#include "InOutError.h"
#include "StandardStreams.h"
#include "WideText.h"
#include "Win32Errors.h"

#include <cerrno>
#include <utility>

#include <windows.h>

namespace {

// Other programs may read and write the file while it is open; deleting it
// is shared too, so that an interrupted command-line tool can remove the new
// output it is writing (ReplacementFile.h).
constexpr DWORD SharedAccess = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct TOpenRequest {
    DWORD Access;
    DWORD Disposition;
};

TOpenRequest RequestFor(TFileMode Mode)
{
    switch (Mode) {
    case TFileMode::ReadOnly:       return {GENERIC_READ, OPEN_EXISTING};
    case TFileMode::ReadWrite:      return {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING};
    // Outputs are only written.
    case TFileMode::CreateTruncate: return {GENERIC_WRITE, CREATE_ALWAYS};
    // Without FILE_WRITE_DATA every write goes to the end of the file.
    case TFileMode::Append:
        return {FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, OPEN_EXISTING};
    case TFileMode::CreateNew:      return {GENERIC_WRITE, CREATE_NEW};
    }
    return {GENERIC_READ, OPEN_EXISTING};
}

HANDLE AsHandle(TFileHandle Handle)
{
    return reinterpret_cast<HANDLE>(Handle);
}

TFileHandle FromHandle(HANDLE Handle)
{
    return reinterpret_cast<TFileHandle>(Handle);
}

bool IsFolder(const std::wstring& Name)
{
    const DWORD Attributes = ::GetFileAttributesW(Name.c_str());
    return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Windows refuses to open a folder as a file with "access denied"; say what it is.
int OpenFailure(const std::wstring& Name, DWORD ErrorCode)
{
    if (ErrorCode == ERROR_ACCESS_DENIED && IsFolder(Name))
        return EISDIR;
    return ErrnoFromWin32(ErrorCode);
}

// A handle without the access a transfer needs is "access denied" on
// Windows and EBADF on POSIX; the rest map as for opening.
int TransferFailure(DWORD ErrorCode)
{
    return ErrorCode == ERROR_ACCESS_DENIED ? EBADF : ErrnoFromWin32(ErrorCode);
}

std::int64_t FileLength(HANDLE Handle, DWORD& ErrorCode)
{
    LARGE_INTEGER Size{};
    if (::GetFileSizeEx(Handle, &Size))
        return Size.QuadPart;
    ErrorCode = ::GetLastError();
    return -1;
}

}  // namespace

void ReleaseFileHandle(TFileHandle Handle) noexcept
{
    ::CloseHandle(AsHandle(Handle));
}

std::size_t ReadOnce(TFileHandle Handle, std::uint8_t* Target, std::size_t Count, const std::string& FileName)
{
    DWORD Got = 0;
    if (::ReadFile(AsHandle(Handle), Target, static_cast<DWORD>(Count), &Got, nullptr))
        return Got;
    const DWORD ErrorCode = ::GetLastError();
    if (ErrorCode == ERROR_BROKEN_PIPE)
        return 0;  // the writer of a pipe is gone: its end of file
    throw EInOutError(TransferFailure(ErrorCode), TIoOperation::Read, FileName);
}

std::size_t WriteOnce(TFileHandle Handle, const std::uint8_t* Source, std::size_t Count,
                      const std::string& FileName)
{
    DWORD Put = 0;
    if (!::WriteFile(AsHandle(Handle), Source, static_cast<DWORD>(Count), &Put, nullptr))
        throw EInOutError(TransferFailure(::GetLastError()), TIoOperation::Write, FileName);
    return Put;
}

bool TFile::OpenStandard(TStandardStream Stream, const std::string& Name) noexcept
{
    // Standard output is written where the shell put it, never truncated.
    if (!PrepareOpen(Name, Stream == TStandardStream::Input ? TFileMode::ReadOnly : TFileMode::Append))
        return false;
    const HANDLE Original = ::GetStdHandle(Stream == TStandardStream::Input ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    if (Original == nullptr || Original == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    HANDLE Duplicate = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), Original, ::GetCurrentProcess(), &Duplicate, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
        errno = ErrnoFromWin32(::GetLastError());
        return false;
    }
    FHandle = FromHandle(Duplicate);
    return true;
}

bool TFile::Open(const std::string& FileName, TFileMode Mode) noexcept
{
    // The process's own streams are shared with it, never reopened.
    if (const std::optional<TStandardStream> Stream = StandardStreamFor(FileName, Mode))
        return OpenStandard(*Stream, FileName);
    if (!PrepareOpen(FileName, Mode))
        return false;
    std::optional<std::wstring> WideName;
    try {
        WideName = WideFileName(FileName);
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
    if (!WideName) {  // no valid UTF-8: no file can have this name
        errno = EINVAL;
        return false;
    }

    const TOpenRequest Request = RequestFor(Mode);
    const HANDLE Handle = ::CreateFileW(WideName->c_str(), Request.Access, SharedAccess, nullptr,
                                        Request.Disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle == INVALID_HANDLE_VALUE) {
        errno = OpenFailure(*WideName, ::GetLastError());
        return false;
    }
    // Appended bytes land at the end: that is where the next write starts.
    if (Mode == TFileMode::Append) {
        DWORD ErrorCode = 0;
        const std::int64_t Length = FileLength(Handle, ErrorCode);
        if (Length < 0) {
            ::CloseHandle(Handle);
            errno = ErrnoFromWin32(ErrorCode);
            return false;
        }
        FPosition = Length;
    }
    FHandle = FromHandle(Handle);
    return true;
}

std::int64_t TFile::Length()
{
    DWORD ErrorCode = 0;
    const std::int64_t Length = FileLength(AsHandle(FHandle), ErrorCode);
    if (Length < 0)
        throw EInOutError(ErrnoFromWin32(ErrorCode), TIoOperation::Read, FFileName);
    return Length;
}

void TFile::Sync()
{
    if (const int Fault = InjectedFault(TFileOp::Sync, FFileName, FPosition))
        throw EInOutError(Fault, TIoOperation::Write, FFileName);
    if (!::FlushFileBuffers(AsHandle(FHandle)))
        throw EInOutError(ErrnoFromWin32(::GetLastError()), TIoOperation::Write, FFileName);
}

void TFile::Close()
{
    if (FHandle < 0)
        return;
    const HANDLE Handle = AsHandle(std::exchange(FHandle, -1));
    const TIoOperation Operation = FWritten ? TIoOperation::Write : TIoOperation::Read;
    if (const int Fault = InjectedFault(TFileOp::Close, FFileName, 0)) {
        ::CloseHandle(Handle);  // the handle is released all the same
        throw EInOutError(Fault, Operation, FFileName);
    }
    if (!::CloseHandle(Handle))
        throw EInOutError(ErrnoFromWin32(::GetLastError()), Operation, FFileName);
}

namespace {

// The identity of the file Name refers to, links followed; false when it cannot be opened.
bool FileIdentity(const std::string& Name, BY_HANDLE_FILE_INFORMATION& Information)
{
    const std::optional<std::wstring> WideName = WideFileName(Name);
    if (!WideName)
        return false;
    // No access asked: this opens files that others hold without sharing, and folders.
    const HANDLE Handle =
        ::CreateFileW(WideName->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (Handle == INVALID_HANDLE_VALUE)
        return false;
    const bool Known = ::GetFileInformationByHandle(Handle, &Information) != 0;
    ::CloseHandle(Handle);
    return Known;
}

}  // namespace

bool SameFile(const std::string& First, const std::string& Second) noexcept
{
    try {
        BY_HANDLE_FILE_INFORMATION FirstInformation{};
        BY_HANDLE_FILE_INFORMATION SecondInformation{};
        if (!FileIdentity(First, FirstInformation) || !FileIdentity(Second, SecondInformation))
            return false;
        return FirstInformation.dwVolumeSerialNumber == SecondInformation.dwVolumeSerialNumber &&
               FirstInformation.nFileIndexHigh == SecondInformation.nFileIndexHigh &&
               FirstInformation.nFileIndexLow == SecondInformation.nFileIndexLow;
    } catch (...) {  // no memory for a name
        return false;
    }
}
