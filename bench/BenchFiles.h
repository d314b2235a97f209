#pragma once
// What the benchmarks share: a private folder for the files of one run and
// images made from a fixed seed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed at exit.
class TBenchFolder {
public:
    TBenchFolder();
    ~TBenchFolder();
    TBenchFolder(const TBenchFolder&) = delete;
    TBenchFolder& operator=(const TBenchFolder&) = delete;

    std::string operator/(const std::string& Name) const { return (FPath / Name).string(); }

private:
    std::filesystem::path FPath;
};

// The one folder of this process.
const TBenchFolder& BenchFolder();

// Size pseudo-random bytes, the same in every run.
std::vector<std::uint8_t> RandomImage(std::int32_t Size);

void WriteWholeFile(const std::string& FileName, const std::vector<std::uint8_t>& Bytes);

std::int64_t FileSizeOf(const std::string& FileName);
