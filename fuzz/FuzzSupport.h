#pragma once
// Shared by the fuzz targets: scratch files in /dev/shm (one set per process,
// so parallel jobs do not collide), a recording error box, a check that
// reports a broken invariant as a crash, and a cheap test for leaked files.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// A broken invariant is a finding: print it and crash, so libFuzzer keeps the input.
#define FUZZ_CHECK(Condition)                                                          \
    do {                                                                               \
        if (!(Condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, \
                         #Condition);                                                  \
            std::abort();                                                              \
        }                                                                              \
    } while (false)

[[noreturn]] inline void FuzzFail(const char* What)
{
    std::fprintf(stderr, "finding: %s\n", What);
    std::abort();
}

// /dev/shm/tarnwick-fuzz-<pid>-<Suffix>: memory-backed, so a write costs no disk.
inline std::string ScratchName(std::string_view Suffix)
{
    return "/dev/shm/tarnwick-fuzz-" + std::to_string(::getpid()) + "-" + std::string(Suffix);
}

// Replaces the file's contents with Size bytes at Data.
inline void WriteScratchFile(const std::string& FileName, const std::uint8_t* Data, std::size_t Size)
{
    const int Handle = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(Handle >= 0);
    std::size_t Done = 0;
    while (Done < Size) {
        const ssize_t Put = ::write(Handle, Data + Done, Size - Done);
        FUZZ_CHECK(Put > 0);
        Done += static_cast<std::size_t>(Put);
    }
    ::close(Handle);
}

// Replaces Contents with the file's bytes (nothing when it cannot be read).
// The string is the caller's, so that its room is reused from run to run.
inline void ReadScratchFile(const std::string& FileName, std::string& Contents)
{
    Contents.clear();
    const int Handle = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (Handle < 0)
        return;
    char Block[65536];
    for (ssize_t Got; (Got = ::read(Handle, Block, sizeof Block)) > 0;)
        Contents.append(Block, static_cast<std::size_t>(Got));
    ::close(Handle);
}

// Removes the scratch files when the process ends normally.
class TScratchFiles {
public:
    explicit TScratchFiles(std::vector<std::string> Names) : FNames(std::move(Names)) {}
    ~TScratchFiles()
    {
        for (const std::string& Name : FNames)
            ::unlink(Name.c_str());
    }
    TScratchFiles(const TScratchFiles&) = delete;
    TScratchFiles& operator=(const TScratchFiles&) = delete;

private:
    std::vector<std::string> FNames;
};

// A leaked descriptor pushes the lowest free number up; after a few thousand
// leaks it passes any number the fuzzer's own files use. Costs two calls.
inline void CheckNoDescriptorLeak()
{
    const int Probe = ::dup(STDERR_FILENO);
    FUZZ_CHECK(Probe >= 0);
    ::close(Probe);
    FUZZ_CHECK(Probe < 256);
}
