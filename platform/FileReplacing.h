#pragma once
// Inside the platform layer: what replacing a file asks of each system,
// implemented in ReplacementFilePosix.cpp and ReplacementFileWin32.cpp.

#include <optional>
#include <string>

// The file that Name leads to, symbolic links followed (Windows: Name
// itself). nullopt, errno set, when a link cannot be read or links lead on
// and on (ELOOP).
std::optional<std::string> FileNameLinksLeadTo(const std::string& Name);

// The folder part of Name with its separator; empty for a name in the
// current folder.
std::string FolderPartOf(const std::string& Name);

// Whether Name is an existing file of any kind.
bool FileExists(const std::string& Name) noexcept;

// Gives Staged the permissions of Target, and its owner where the process may
// (POSIX). Windows keeps the replaced file's own when it is replaced.
void TakePermissions(const std::string& Target, const std::string& Staged) noexcept;

// Moves Staged over Target in one step; Replacing when Target exists. False,
// errno set, when it cannot.
bool MoveOver(const std::string& Staged, const std::string& Target, bool Replacing) noexcept;

void RemoveFile(const std::string& Name) noexcept;

// Names the file to remove should the process be interrupted, until
// NothingToRemoveOnInterrupt. An interrupted process then ends as the
// interruption would have ended it.
void RemoveOnInterrupt(const std::string& Name);
void NothingToRemoveOnInterrupt() noexcept;

// Hold interruptions back, and let them come again (not nested).
void HoldInterruptions() noexcept;
void ReleaseInterruptions() noexcept;

// Holds interruptions back while it lives, so that making or moving a file
// and naming it to RemoveOnInterrupt happen as one.
class TInterruptionsHeld {
public:
    TInterruptionsHeld() noexcept { HoldInterruptions(); }
    ~TInterruptionsHeld() { ReleaseInterruptions(); }
    TInterruptionsHeld(const TInterruptionsHeld&) = delete;
    TInterruptionsHeld& operator=(const TInterruptionsHeld&) = delete;
};
