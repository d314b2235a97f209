#pragma once
// Files for tests: a private temporary folder, whole-file reads and writes,
// and what this process holds open. Names are UTF-8 on every system, as
// the platform layer takes them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

// The path of a UTF-8 name, and back. On Windows std::filesystem reads and
// writes char strings in the ANSI code page, which cannot hold every name.
inline std::filesystem::path PathFromUtf8(const std::string& Name)
{
    return std::filesystem::path(std::u8string(Name.begin(), Name.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& Path)
{
    const std::u8string Name = Path.u8string();
    return std::string(Name.begin(), Name.end());
}

// A fresh, empty folder under the system's temporary folder.
std::filesystem::path MakeTemporaryFolder();

// A fresh folder under the system's temporary folder, removed with its contents.
class TTempDirectory {
public:
    TTempDirectory() : FPath(MakeTemporaryFolder()) {}
    ~TTempDirectory()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    TTempDirectory(const TTempDirectory&) = delete;
    TTempDirectory& operator=(const TTempDirectory&) = delete;

    std::string operator/(const std::string& Name) const { return Utf8FromPath(FPath / PathFromUtf8(Name)); }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

inline void WriteWholeFile(const std::string& FileName, const std::string& Contents)
{
    std::ofstream Stream(PathFromUtf8(FileName), std::ios::binary | std::ios::trunc);
    Stream << Contents;
    if (!Stream)
        throw std::runtime_error("cannot write " + FileName);
}

inline std::string ReadWholeFile(const std::string& FileName)
{
    const std::filesystem::path Path = PathFromUtf8(FileName);
    std::ifstream Stream(Path, std::ios::binary);
    if (!Stream)
        throw std::runtime_error("cannot read " + FileName);
    std::string Contents(static_cast<std::size_t>(std::filesystem::file_size(Path)), '\0');
    Stream.read(Contents.data(), static_cast<std::streamsize>(Contents.size()));
    return Contents;
}

// Whether FileName is Output or the fresh file beside it that takes
// Output's name once written (".out.tarnwick-..." for "out").
inline bool WritesOutput(const std::string& FileName, const std::string& Output)
{
    const std::size_t Slash = Output.find_last_of("/\\");
    const std::size_t Base = Slash == std::string::npos ? 0 : Slash + 1;
    const std::string Staged = Output.substr(0, Base) + "." + Output.substr(Base) + ".tarnwick-";
    return FileName == Output || FileName.starts_with(Staged);
}

// Descriptors (on Windows: handles) open in this process, to show that a
// path released what it opened.
std::ptrdiff_t OpenDescriptorCount();

// How this process holds FileName open while a test looks. Windows cannot
// tell Write from Append and reports both as WriteOnly.
enum class THeldAccess : std::uint8_t { None, Read, ReadWrite, Write, Append, WriteOnly };
THeldAccess HeldAccessOf(const std::string& FileName);
