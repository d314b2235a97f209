#pragma once
// Inside the platform layer: what replacing a file asks of each system,
// implemented in ReplacementFilePosix.cpp and ReplacementFileWin32.cpp.

#include <cstddef>
#include <optional>
#include <string>

#include "FileAccess.h"
#include "ReplacementFile.h"

// The file that Name leads to, symbolic links followed (Windows: Name
// itself). nullopt, errno set, when a link cannot be read or links lead on
// and on (ELOOP).
std::optional<std::string> FileNameLinksLeadTo(const std::string& Name);

// The folder part of Name with its separator; empty for a name in the
// current folder.
std::string FolderPartOf(const std::string& Name);

// Whether Name is an existing file of any kind.
bool FileExists(const std::string& Name) noexcept;

// The longest name a file may have in Folder (empty: the current folder),
// counted as NameLength counts.
std::size_t LongestNameIn(const std::string& Folder) noexcept;
// The length of a name without its folder: bytes on POSIX, UTF-16 units on
// Windows.
std::size_t NameLength(const std::string& Name) noexcept;
// Whether a name without its folder holds a character that no file name may
// hold (Windows: <>:"/\|?* and control characters; POSIX: none besides the
// separator, which such a name cannot hold).
bool HoldsForbiddenCharacter(const std::string& Name) noexcept;

// Whether Target is another user's file in a folder with the sticky bit,
// where only its owner (or the folder's) may replace it.
bool StickyFolderKeepsOut(const std::string& Target) noexcept;

// Makes the fresh file Name; false, errno set, when it cannot (EEXIST when
// the name is taken).
bool CreateStaged(TStagedFile& Staged, const std::string& Name) noexcept;

// Gives the file Staged what Target has that a copy keeps: its owner and
// group (the group alone when the owner cannot be given), its mode, and its
// POSIX ACLs and extended attributes. Windows: nothing; the move keeps them.
void TakePermissions(const std::string& Target, const std::string& Staged) noexcept;

// Moves Staged over Target in one step that survives a power cut once it
// returns (Replacing when Target exists); Staged then has no name. False,
// errno set, when it cannot: Staged is then gone, or still to be removed.
// Windows may need one character more than Staged's name for a moment.
bool MoveStagedOver(TStagedFile& Staged, const std::string& Target, bool Replacing) noexcept;

// Removes Staged now.
void RemoveStaged(TStagedFile& Staged) noexcept;

// Hold interruptions back, and let them come again (not nested).
void HoldInterruptions() noexcept;
void ReleaseInterruptions() noexcept;

// Holds interruptions back while it lives, so that making, moving or
// removing a fresh file and noting it for removal happen as one.
class TInterruptionsHeld {
public:
    TInterruptionsHeld() noexcept { HoldInterruptions(); }
    ~TInterruptionsHeld() { ReleaseInterruptions(); }
    TInterruptionsHeld(const TInterruptionsHeld&) = delete;
    TInterruptionsHeld& operator=(const TInterruptionsHeld&) = delete;
};
