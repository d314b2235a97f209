#pragma once
// Files for tests: a private temporary folder, whole-file reads and writes,
// and the number of descriptors this process holds.

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

// A fresh folder under the system's temporary folder, removed with its contents.
class TTempDirectory {
public:
    TTempDirectory()
    {
        std::string Template = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
        if (::mkdtemp(Template.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        FPath = Template;
    }
    ~TTempDirectory()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    TTempDirectory(const TTempDirectory&) = delete;
    TTempDirectory& operator=(const TTempDirectory&) = delete;

    std::string operator/(const std::string& Name) const { return (FPath / Name).string(); }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

inline void WriteWholeFile(const std::string& FileName, const std::string& Contents)
{
    std::ofstream Stream(FileName, std::ios::binary | std::ios::trunc);
    Stream << Contents;
    if (!Stream)
        throw std::runtime_error("cannot write " + FileName);
}

inline std::string ReadWholeFile(const std::string& FileName)
{
    std::ifstream Stream(FileName, std::ios::binary);
    if (!Stream)
        throw std::runtime_error("cannot read " + FileName);
    std::string Contents(static_cast<std::size_t>(std::filesystem::file_size(FileName)), '\0');
    Stream.read(Contents.data(), static_cast<std::streamsize>(Contents.size()));
    return Contents;
}

// Descriptors open in this process, to show that a path released what it opened.
inline std::ptrdiff_t OpenDescriptorCount()
{
    const std::filesystem::directory_iterator Entries("/proc/self/fd");
    return std::distance(begin(Entries), end(Entries));
}
