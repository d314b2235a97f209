#include "BenchFiles.h"

#include <stdlib.h>

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

TBenchFolder::TBenchFolder()
{
    std::string Template = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
    if (::mkdtemp(Template.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    FPath = Template;
}

TBenchFolder::~TBenchFolder()
{
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
}

const TBenchFolder& BenchFolder()
{
    static const TBenchFolder Instance;
    return Instance;
}

std::vector<std::uint8_t> RandomImage(std::int32_t Size)
{
    std::mt19937 Generator(2024);
    std::vector<std::uint8_t> Image(static_cast<std::size_t>(Size));
    for (auto& Byte : Image)
        Byte = static_cast<std::uint8_t>(Generator());
    return Image;
}

void WriteWholeFile(const std::string& FileName, const std::vector<std::uint8_t>& Bytes)
{
    std::ofstream Stream(FileName, std::ios::binary | std::ios::trunc);
    Stream.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    if (!Stream)
        throw std::runtime_error("cannot write " + FileName);
}

std::int64_t FileSizeOf(const std::string& FileName)
{
    return static_cast<std::int64_t>(std::filesystem::file_size(FileName));
}
