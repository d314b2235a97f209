#include "FileComparison.h"

#include <cstring>
#include <vector>

#include "FileAccess.h"
#include "FileOpening.h"

namespace {

constexpr std::size_t kBlockSize = 256 * 1024;

}  // namespace

bool FileHolds(const std::string& FileName, std::span<const std::uint8_t> Bytes)
{
    TFile File;
    OpenOrAbort(File, FileName, TFileMode::ReadOnly);
    std::vector<std::uint8_t> Block(kBlockSize);
    for (std::size_t Done = 0;;) {
        const std::size_t Read = File.Read(Block.data(), Block.size());
        if (Read == 0)
            return Done == Bytes.size();
        if (Read > Bytes.size() - Done || std::memcmp(Block.data(), Bytes.data() + Done, Read) != 0)
            return false;
        Done += Read;
    }
}
