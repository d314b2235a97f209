#include "TestFiles.h"

#include <fcntl.h>

#include <cstdlib>
#include <iterator>

std::filesystem::path MakeTemporaryFolder()
{
    std::string Template = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
    if (::mkdtemp(Template.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    return Template;
}

std::ptrdiff_t OpenDescriptorCount()
{
    const std::filesystem::directory_iterator Entries("/proc/self/fd");
    return std::distance(begin(Entries), end(Entries));
}

namespace {

// The access flags (O_ACCMODE and O_APPEND) of the descriptor this process
// holds on FileName, or -1 when it holds none.
int OpenFlagsOf(const std::string& FileName)
{
    const auto Wanted = std::filesystem::weakly_canonical(FileName);
    for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code Error;
        if (std::filesystem::read_symlink(Entry.path(), Error) != Wanted)
            continue;
        std::ifstream Info("/proc/self/fdinfo/" + Entry.path().filename().string());
        for (std::string Key; Info >> Key;) {
            if (Key == "flags:") {
                std::string Octal;
                Info >> Octal;
                return static_cast<int>(std::stol(Octal, nullptr, 8)) & (O_ACCMODE | O_APPEND);
            }
        }
    }
    return -1;
}

}  // namespace

THeldAccess HeldAccessOf(const std::string& FileName)
{
    switch (OpenFlagsOf(FileName)) {
    case O_RDONLY:            return THeldAccess::Read;
    case O_RDWR:              return THeldAccess::ReadWrite;
    case O_WRONLY | O_APPEND: return THeldAccess::Append;
    default:                  return THeldAccess::None;  // none, or a mode the engine never uses
    }
}
