#include "WholeFile.h"

#include <algorithm>
#include <cstring>

#include "Failure.h"
#include "FileAccess.h"
#include "FileOpening.h"

namespace {

// A stream's first block; it doubles while the stream goes on.
constexpr std::size_t kFirstStreamBlock = std::size_t{1} << 20;

}  // namespace

TWholeFile::TWholeFile(const std::string& FileName)
{
    TFile File;
    OpenOrAbort(File, FileName, TFileMode::ReadOnly);
    // A regular file is read in one request one byte longer than its length,
    // which shows its end; a stream has no length to go by.
    const std::int64_t Length = File.Length();
    if (Length > static_cast<std::int64_t>(kLargestFile))
        Fail({TMessage::FileTooLarge, FileName});
    std::size_t Capacity = Length > 0 ? static_cast<std::size_t>(Length) + 1 : kFirstStreamBlock;
    for (;;) {
        Grow(Capacity);
        FSize += File.Read(FBlock->Data() + FSize, Capacity - FSize);
        if (FSize < Capacity)
            break;
        if (Capacity > kLargestFile)
            Fail({TMessage::FileTooLarge, FileName});
        Capacity = std::min(2 * Capacity, kLargestFile + 1);
    }
    File.Close();
}

void TWholeFile::Grow(std::size_t Capacity)
{
    auto Larger = std::make_unique<TLargeBlock>(Capacity);
    if (FSize > 0)
        std::memcpy(Larger->Data(), FBlock->Data(), FSize);
    FBlock = std::move(Larger);
}
