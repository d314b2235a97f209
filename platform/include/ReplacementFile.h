#pragma once
// An output that only a finished conversion replaces. The new contents go to
// a fresh file beside the output (in the folder of the file that the
// output's name leads to, symbolic links followed), named after it:
// ".out.sre.tarnwick-k3x9q2" for "out.sre". Commit moves it over that file in
// one step. Until then the output keeps every byte, and on every other path
// the fresh file goes again: when the conversion fails, when the process is
// interrupted by a signal it can catch (POSIX), and however the process ends
// (Windows). A replaced file keeps what a copy keeps (owner, or else group;
// mode, ACLs, extended attributes; on Windows what ReplaceFileW keeps); a
// link stays a link. Standard output, pipes and devices have no folder to
// stage in and are written directly.
//
// One replacement at a time per process.

#include <optional>
#include <string>

#include "FileAccess.h"

// A fresh file beside an output, which goes when the process ends without
// moving it: removed on every interruption that can be caught (POSIX), or
// held by a handle that deletes it on closing, which the system closes
// however the process ends (Windows).
struct TStagedFile {
    std::string Name;
    TFileHandle Guard = -1;  // Windows: the handle that deletes the file when it closes
};

// Why an output cannot be replaced, found before anything is written.
struct TOutputRefusal {
    std::string FileName{};  // the output, or its folder when the folder refuses
    bool Folder = false;     // whether FileName is the folder
    int Cause = 0;           // the system's reason, an errno; 0 for none
    std::string Reason{};    // why, in words, where no errno says it
};

class TReplacementFile {
public:
    TReplacementFile() = default;
    ~TReplacementFile();  // removes the fresh file unless it was committed
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    // Prepares to replace OutputName, checking first what would otherwise
    // fail only at the end: that an existing output may be written and,
    // in a folder with the sticky bit, replaced; that a file can have the
    // output's name (its length; on Windows its characters); and that the
    // folder takes a new file, the fresh one. The refusal when one fails.
    [[nodiscard]] std::optional<TOutputRefusal> Prepare(const std::string& OutputName);
    // The file to write the new contents to: the fresh file, or the output
    // itself when it is written directly.
    const std::string& WrittenName() const noexcept
    {
        return FStaged.Name.empty() ? FOutputName : FStaged.Name;
    }
    // Gives the fresh file what the replaced output had, puts it on disk and
    // moves it over the output; nothing for an output written directly.
    // EInOutError (Write, naming the output) when it cannot; the output then
    // keeps its contents.
    void Commit();

private:
    std::optional<TOutputRefusal> RefusalOfName() const;
    std::optional<TOutputRefusal> CreateStaged();
    void Discard() noexcept;

    std::string FOutputName;
    std::string FTarget;  // the file FOutputName leads to
    TStagedFile FStaged;  // the fresh file; no name when there is none
    bool FTargetExists = false;
};
