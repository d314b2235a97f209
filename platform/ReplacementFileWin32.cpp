// Replacing a file on Windows: ReplaceFileW over an existing file (which
// keeps its attributes and security), MoveFileExW with write-through to a
// new name. The fresh file is made with FILE_FLAG_DELETE_ON_CLOSE and that
// handle is held until the move: the system closes it however the process
// ends (Ctrl+C, the console closed, End task, TerminateProcess; under Wine
// a signal too), and the file goes with it. A console control handler makes
// the process end with the status of an interruption meanwhile.

#include "FileReplacing.h"

#include <cerrno>
#include <string_view>

#include <windows.h>

#include "FileFaultHook.h"
#include "WideText.h"
#include "Win32Errors.h"

namespace {

// As every file the engine opens: others may read, write and delete it.
constexpr DWORD SharedAccess = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The longest name NTFS and FAT take, in UTF-16 units.
constexpr std::size_t LongestName = 255;

// The console control handler runs on a thread of its own: the main thread
// holds this lock while it makes, moves or removes a fresh file.
struct TInterruption {
    TInterruption() { ::InitializeCriticalSection(&Lock); }
    CRITICAL_SECTION Lock;
    bool Handling = false;
};

TInterruption& Interruption()
{
    static TInterruption Instance;
    return Instance;
}

BOOL WINAPI EndInterrupted(DWORD /*Event*/)
{
    ::EnterCriticalSection(&Interruption().Lock);
    // Ended as the system's own handler ends it, with the status that tells
    // an interruption (Wine's would report success); the fresh file goes
    // with its handle.
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

void HandleInterruptions(bool Handle) noexcept
{
    TInterruption& State = Interruption();
    if (State.Handling != Handle)
        State.Handling = ::SetConsoleCtrlHandler(EndInterrupted, Handle ? TRUE : FALSE) != 0 && Handle;
}

bool Failed()
{
    errno = ErrnoFromWin32(::GetLastError());
    return false;
}

HANDLE AsHandle(TFileHandle Handle)
{
    return reinterpret_cast<HANDLE>(Handle);
}

void CloseGuard(TStagedFile& Staged) noexcept
{
    if (Staged.Guard >= 0)
        ::CloseHandle(AsHandle(Staged.Guard));
    Staged.Guard = -1;
}

// A second name for the fresh file, which outlives its guard: a hard link,
// or where the volume has none (FAT) a copy put on disk. The file system's
// test seam plays such a volume by refusing to make the link, a new file.
bool KeepUnder(const std::wstring& Staged, const std::wstring& Kept, const std::string& KeptName)
{
    if (InjectedOpenFault(KeptName, TFileMode::CreateNew) == 0 &&
        ::CreateHardLinkW(Kept.c_str(), Staged.c_str(), nullptr))
        return true;
    if (!::CopyFileW(Staged.c_str(), Kept.c_str(), TRUE))
        return Failed();
    const HANDLE Copy = ::CreateFileW(Kept.c_str(), GENERIC_WRITE, SharedAccess, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool OnDisk = Copy != INVALID_HANDLE_VALUE && ::FlushFileBuffers(Copy);
    const DWORD ErrorCode = ::GetLastError();
    if (Copy != INVALID_HANDLE_VALUE)
        ::CloseHandle(Copy);
    if (OnDisk)
        return true;
    ::DeleteFileW(Kept.c_str());
    ::SetLastError(ErrorCode);
    return Failed();
}

bool MoveOver(const std::wstring& From, const std::wstring& To, bool Replacing)
{
    // ReplaceFileW under Wine takes no relative names.
    if (Replacing)
        return ::ReplaceFileW(FullPathName(To).c_str(), FullPathName(From).c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
               Failed();
    return ::MoveFileExW(From.c_str(), To.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) || Failed();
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

std::size_t LongestNameIn(const std::string& /*Folder*/) noexcept
{
    return LongestName;
}

std::size_t NameLength(const std::string& Name) noexcept
{
    try {
        const std::optional<std::wstring> Wide = WideFromUtf8(Name);
        return Wide ? Wide->size() : Name.size();
    } catch (...) {
        return Name.size();
    }
}

bool HoldsForbiddenCharacter(const std::string& Name) noexcept
{
    for (const char Character : Name)
        if (static_cast<unsigned char>(Character) < 0x20 ||
            std::string_view(R"(<>:"/\|?*)").find(Character) != std::string_view::npos)
            return true;
    return false;
}

bool StickyFolderKeepsOut(const std::string& /*Target*/) noexcept
{
    return false;
}

bool CreateStaged(TStagedFile& Staged, const std::string& Name) noexcept
{
    try {
        const std::optional<std::wstring> WideName = WideFileName(Name);
        if (!WideName) {
            errno = EINVAL;
            return false;
        }
        const HANDLE Guard = ::CreateFileW(WideName->c_str(), GENERIC_WRITE | DELETE, SharedAccess, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (Guard == INVALID_HANDLE_VALUE)
            return Failed();
        Staged.Name = Name;
        Staged.Guard = reinterpret_cast<TFileHandle>(Guard);
        HandleInterruptions(true);
        return true;
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
}

void TakePermissions(const std::string& /*Target*/, const std::string& /*Staged*/) noexcept
{
}

// The guard cannot be told to keep the file: a second name keeps it when
// the guard closes. Whatever the process leaves now is that second name,
// the fresh one with "~" at its end, and only until the move has been made.
bool MoveStagedOver(TStagedFile& Staged, const std::string& Target, bool Replacing) noexcept
{
    try {
        const std::optional<std::wstring> From = WideFileName(Staged.Name);
        const std::optional<std::wstring> Kept = WideFileName(Staged.Name + "~");
        const std::optional<std::wstring> To = WideFileName(Target);
        if (!From || !Kept || !To) {
            errno = EINVAL;
            return false;
        }
        if (!KeepUnder(*From, *Kept, Staged.Name + "~"))
            return false;
        CloseGuard(Staged);
        Staged.Name.clear();
        HandleInterruptions(false);
        if (MoveOver(*Kept, *To, Replacing))
            return true;
        const int Cause = errno;
        ::DeleteFileW(Kept->c_str());
        errno = Cause;
        return false;
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
}

void RemoveStaged(TStagedFile& Staged) noexcept
{
    CloseGuard(Staged);
    Staged.Name.clear();
    HandleInterruptions(false);
}

void HoldInterruptions() noexcept
{
    ::EnterCriticalSection(&Interruption().Lock);
}

void ReleaseInterruptions() noexcept
{
    ::LeaveCriticalSection(&Interruption().Lock);
}
