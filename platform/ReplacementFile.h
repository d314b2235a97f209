#pragma once
// An output that only a finished conversion replaces. The new contents go to
// a fresh file beside the output (in the folder of the file that the
// output's name leads to, symbolic links followed), which Commit moves over
// that file in one step. Until then the output keeps every byte, and on
// every other path the fresh file is removed again, also when the process is
// interrupted (SIGINT, SIGTERM or SIGHUP; on Windows Ctrl+C, Ctrl+Break or
// the console closing). A replaced file keeps its permissions; a link stays a
// link. Standard output, pipes and devices have no folder to stage in and are
// written directly.
//
// One replacement at a time per process.

#include <string>

class TReplacementFile {
public:
    TReplacementFile() = default;
    ~TReplacementFile();  // removes the fresh file unless it was committed
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    // Prepares to replace OutputName. False, errno set, when an existing
    // output cannot be opened for writing (or its links lead nowhere) or no
    // fresh file can be made beside it.
    [[nodiscard]] bool Prepare(const std::string& OutputName);
    // The file to write the new contents to: the fresh file, or the output
    // itself when it is written directly.
    const std::string& WrittenName() const noexcept { return FStaged.empty() ? FOutputName : FStaged; }
    // Moves the fresh file over the output; nothing for an output written
    // directly. EInOutError (Write, naming the output) when the move fails;
    // the output then keeps its contents.
    void Commit();

private:
    bool CreateStaged();
    void Discard() noexcept;

    std::string FOutputName;
    std::string FTarget;  // the file FOutputName leads to
    std::string FStaged;  // the fresh file; empty when there is none
    bool FTargetExists = false;
};
