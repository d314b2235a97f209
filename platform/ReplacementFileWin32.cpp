// Replacing a file on Windows: ReplaceFileW over an existing file (which
// keeps its attributes and security), MoveFileExW to a new name, and a
// console control handler while a fresh file exists.

#include "FileReplacing.h"

#include <cerrno>

#include <windows.h>

#include "WideText.h"
#include "Win32Errors.h"

namespace {

// The console control handler runs on a thread of its own: the name it
// removes is guarded by this lock, which the main thread holds while it
// makes, moves or names a file.
struct TRemoval {
    TRemoval() { ::InitializeCriticalSection(&Lock); }
    CRITICAL_SECTION Lock;
    std::wstring Name;
    bool Handling = false;
};

TRemoval& Removal()
{
    static TRemoval Instance;
    return Instance;
}

BOOL WINAPI RemoveAndEnd(DWORD /*Event*/)
{
    TRemoval& State = Removal();
    ::EnterCriticalSection(&State.Lock);
    // Opened files share deletion: the file goes once the process has ended.
    if (!State.Name.empty())
        ::DeleteFileW(State.Name.c_str());
    // Ended as the system's own handler ends it, with the status that tells
    // an interruption (Wine's would report success).
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

bool Failed()
{
    errno = ErrnoFromWin32(::GetLastError());
    return false;
}

// Name made absolute: ReplaceFileW under Wine takes no relative names.
std::wstring FullName(const std::wstring& Name)
{
    const DWORD Length = ::GetFullPathNameW(Name.c_str(), 0, nullptr, nullptr);
    std::wstring Full(Length, L'\0');
    const DWORD Written = ::GetFullPathNameW(Name.c_str(), Length, Full.data(), nullptr);
    if (Length == 0 || Written == 0 || Written >= Length)
        return Name;
    Full.resize(Written);
    return Full;
}

}  // namespace

// Links are not followed: making them takes a privilege that users seldom
// have, and ReplaceFileW replaces the file a name stands for.
std::optional<std::string> FileNameLinksLeadTo(const std::string& Name)
{
    return Name;
}

std::string FolderPartOf(const std::string& Name)
{
    const std::size_t Separator = Name.find_last_of("\\/:");
    return Separator == std::string::npos ? std::string() : Name.substr(0, Separator + 1);
}

bool FileExists(const std::string& Name) noexcept
{
    try {
        const std::optional<std::wstring> WideName = WideFileName(Name);
        return WideName && ::GetFileAttributesW(WideName->c_str()) != INVALID_FILE_ATTRIBUTES;
    } catch (...) {
        return false;
    }
}

void TakePermissions(const std::string& /*Target*/, const std::string& /*Staged*/) noexcept
{
}

bool MoveOver(const std::string& Staged, const std::string& Target, bool Replacing) noexcept
{
    try {
        const std::optional<std::wstring> From = WideFileName(Staged);
        const std::optional<std::wstring> To = WideFileName(Target);
        if (!From || !To) {
            errno = EINVAL;
            return false;
        }
        if (Replacing)
            return ::ReplaceFileW(FullName(*To).c_str(), FullName(*From).c_str(), nullptr,
                                  REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
                   Failed();
        return ::MoveFileExW(From->c_str(), To->c_str(), MOVEFILE_REPLACE_EXISTING) || Failed();
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
}

void RemoveFile(const std::string& Name) noexcept
{
    try {
        if (const std::optional<std::wstring> WideName = WideFileName(Name))
            ::DeleteFileW(WideName->c_str());
    } catch (...) {
    }
}

void RemoveOnInterrupt(const std::string& Name)
{
    TRemoval& State = Removal();
    State.Name = WideFileName(Name).value_or(std::wstring());
    if (!State.Handling)
        State.Handling = ::SetConsoleCtrlHandler(RemoveAndEnd, TRUE) != 0;
}

void NothingToRemoveOnInterrupt() noexcept
{
    TRemoval& State = Removal();
    State.Name.clear();
    if (State.Handling)
        ::SetConsoleCtrlHandler(RemoveAndEnd, FALSE);
    State.Handling = false;
}

void HoldInterruptions() noexcept
{
    ::EnterCriticalSection(&Removal().Lock);
}

void ReleaseInterruptions() noexcept
{
    ::LeaveCriticalSection(&Removal().Lock);
}
