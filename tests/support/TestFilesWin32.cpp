#include "TestFiles.h"

#include <cstdint>
#include <random>
#include <vector>

#include <windows.h>

std::filesystem::path MakeTemporaryFolder()
{
    std::random_device Seed;
    std::mt19937_64 Generator(Seed());
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::filesystem::path Folder =
            std::filesystem::temp_directory_path() / ("tarnwick-test-" + std::to_string(Generator() % 1000000000));
        if (::CreateDirectoryW(Folder.c_str(), nullptr))
            return Folder;
    }
    throw std::runtime_error("cannot create a temporary folder");
}

namespace {

// The handles of this process found by trying every handle value up to a
// bound that a test process never reaches: Windows hands out the lowest
// free values first, in steps of 4.
std::ptrdiff_t HandlesByTrying()
{
    constexpr std::uintptr_t Bound = 4096;
    std::ptrdiff_t Count = 0;
    for (std::uintptr_t Value = 4; Value < Bound; Value += 4) {
        DWORD Flags = 0;
        Count += ::GetHandleInformation(reinterpret_cast<HANDLE>(Value), &Flags) ? 1 : 0;
    }
    return Count;
}

}  // namespace

std::ptrdiff_t OpenDescriptorCount()
{
    // The first C++ exception of a process makes the threads library create
    // handles of its own, which must not count against the code under test.
    static const bool Warm = [] {
        try {
            throw 0;
        } catch (int) {
        }
        return true;
    }();
    (void)Warm;
    DWORD Count = 0;
    if (!::GetProcessHandleCount(::GetCurrentProcess(), &Count))
        throw std::runtime_error("GetProcessHandleCount failed");
    // A running process always holds handles; Wine 8 answers 0 all the same.
    return Count != 0 ? static_cast<std::ptrdiff_t>(Count) : HandlesByTrying();
}

namespace {

// Whether FileName opens for reading when others may share only Sharing:
// sharing checks make that fail exactly while a handle with the excluded
// access is open.
bool OpensSharing(const std::string& FileName, DWORD Sharing)
{
    const HANDLE Handle = ::CreateFileW(PathFromUtf8(FileName).c_str(), GENERIC_READ, Sharing, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(Handle);
    return true;
}

}  // namespace

// Windows has no list of a process's open files to read; the sharing rules
// tell whether a handle on the file reads and whether it writes. They cannot
// tell appending from writing: a handle that writes without reading counts
// as appending, the only write-only mode the platform layer has.
THeldAccess HeldAccessOf(const std::string& FileName)
{
    const bool Reads = !OpensSharing(FileName, FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    const bool Writes = !OpensSharing(FileName, FILE_SHARE_READ | FILE_SHARE_DELETE);
    if (Reads)
        return Writes ? THeldAccess::ReadWrite : THeldAccess::Read;
    if (!Writes)
        return THeldAccess::None;
    return THeldAccess::Append;
}
