#pragma once
// Files as the engine needs them: opened in one of four modes, read and
// written in blocks, always closed (RAII). Every system call goes through a
// fault hook so that tests can make it fail; sessions run as root, whom
// permission bits do not stop. Names are UTF-8 on every system; files are
// always binary (no line-end or end-of-file translation). POSIX and Win32
// each have their own implementation of this header.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// StandardInputName() opened for reading and StandardOutputName() opened for
// writing are the process's own streams (StandardStreams.h).
enum class TFileMode : std::uint8_t {
    ReadOnly,        // an existing file, for reading (S-record text input)
    ReadWrite,       // an existing file, for reading and writing; never created
                     // (a staged output, synced before it takes its name)
    CreateTruncate,  // created, or an existing file truncated to length 0; for writing
    Append,          // an existing file, writes go to its end; never created
    CreateNew,       // created, for writing; fails with EEXIST when the name is taken
};

enum class TFileOp : std::uint8_t { Open, Read, Write, Close, Sync };

// The process's standard streams, for a file name of "-".
enum class TStandardStream : std::uint8_t { Input, Output };

#ifdef _WIN32
using TFileHandle = std::intptr_t;  // a HANDLE's value; INVALID_HANDLE_VALUE is -1
#else
using TFileHandle = int;            // a descriptor
#endif

// Called before each system call with the file's name and the byte position
// the call starts at (0 for Open and Close). A non-zero result makes that call
// fail with this errno instead of being made. Windows errors are reported as
// the errno that stands for them (ERROR_DISK_FULL as ENOSPC, and so on).
using TFileFaultHook =
    std::function<int(TFileOp Op, const std::string& FileName, std::int64_t Position)>;

// Installs Hook for every file opened afterwards; returns the previous hook.
TFileFaultHook SetFileFaultHook(TFileFaultHook Hook);

// While the hook is asked about an Open: the mode the file is being opened
// in, so that a hook can play a read-only file (refusing only the modes that
// write). ReadOnly at any other time.
TFileMode OpeningMode() noexcept;

// Installs a hook for the lifetime of the scope and restores the previous one.
class TFileFaultScope {
public:
    explicit TFileFaultScope(TFileFaultHook Hook) : FPrevious(SetFileFaultHook(std::move(Hook))) {}
    ~TFileFaultScope() { SetFileFaultHook(std::move(FPrevious)); }
    TFileFaultScope(const TFileFaultScope&) = delete;
    TFileFaultScope& operator=(const TFileFaultScope&) = delete;

private:
    TFileFaultHook FPrevious;
};

class TFile {
public:
    TFile() = default;
    ~TFile();  // closes silently if still open
    TFile(TFile&& Other) noexcept;
    TFile& operator=(TFile&& Other) noexcept;
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // False when the file cannot be opened in Mode, whatever the cause
    // (missing file or folder, a folder, no permission, injected fault).
    [[nodiscard]] bool Open(const std::string& FileName, TFileMode Mode) noexcept;
    // Opens a duplicate of the process's standard input or output, called
    // Name in messages; closing it leaves the process's own stream open.
    [[nodiscard]] bool OpenStandard(TStandardStream Stream, const std::string& Name) noexcept;
    [[nodiscard]] bool IsOpen() const noexcept { return FHandle >= 0; }

    // Reads up to Count bytes; fewer only at the end of the file. EInOutError on failure.
    std::size_t Read(void* Buffer, std::size_t Count);
    // Writes all Count bytes. EInOutError on failure; a short write is ENOSPC.
    void Write(const void* Buffer, std::size_t Count);
    // Length in bytes. EInOutError on failure.
    std::int64_t Length();
    // Has the system put the file's contents on its disk (fsync,
    // FlushFileBuffers). EInOutError (Write) on failure.
    void Sync();
    // Closes and reports a failed close as EInOutError (Write when the file was written).
    void Close();

    const std::string& FileName() const noexcept { return FFileName; }

private:
    // Closes what is open and asks the fault hook; false (errno set) when it refuses.
    bool PrepareOpen(const std::string& FileName, TFileMode Mode) noexcept;

    TFileHandle FHandle = -1;
    std::string FFileName;
    std::int64_t FPosition = 0;
    bool FWritten = false;
};

// Whether the two names refer to one existing file (same device and inode;
// on Windows same volume serial number and file index), however they are
// spelled, hard links included. False when either does not exist.
bool SameFile(const std::string& First, const std::string& Second) noexcept;
