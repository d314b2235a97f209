#include "LineReader.h"

#include <algorithm>
#include <cstring>

TLineReader::TLineReader(TFile& File, std::size_t BlockSize)
    : FFile(&File), FBlockSize(BlockSize), FBlock(BlockSize)
{
}

// The whole text is the one and last block.
TLineReader::TLineReader(std::string_view Text)
    : FFile(nullptr), FBlockSize(0), FBlock(0), FNext(Text.data()), FEnd(Text.data() + Text.size()),
      FLastBlockRead(true)
{
}

bool TLineReader::Next(std::string_view& Line)
{
    for (;;) {
        if (FNext == FEnd) {
            if (Refill())
                continue;
            if (!FCarrying)
                return false;
            Line = TakeCarried(false);
            return true;
        }
        const auto* LineFeed = static_cast<const char*>(
            std::memchr(FNext, '\n', static_cast<std::size_t>(FEnd - FNext)));
        if (LineFeed == nullptr) {
            Carry(FNext, FEnd);
            FNext = FEnd;
            continue;
        }
        const char* First = FNext;
        FNext = LineFeed + 1;
        if (FCarrying) {
            Carry(First, LineFeed);
            Line = TakeCarried(true);
            return true;
        }
        std::size_t Length = static_cast<std::size_t>(LineFeed - First);
        if (Length > 0 && First[Length - 1] == '\r')
            --Length;
        Line = std::string_view(First, std::min(Length, kKeptLineLength));
        return true;
    }
}

bool TLineReader::Refill()
{
    if (FLastBlockRead)
        return false;
    const std::size_t Read = FFile->Read(FBlock.Text(), FBlockSize);
    // The platform returns a short block only at the end of the file.
    FLastBlockRead = Read < FBlockSize;
    FNext = FBlock.Text();
    FEnd = FNext + Read;
    return Read > 0;
}

void TLineReader::Carry(const char* First, const char* Last) noexcept
{
    if (!FCarrying) {
        FCarrying = true;
        FCarriedKept = 0;
        FCarriedTotal = 0;
        FCarriedEndsInCR = false;
    }
    if (First == Last)
        return;
    const std::size_t Length = static_cast<std::size_t>(Last - First);
    const std::size_t Kept = std::min(Length, kKeptLineLength - FCarriedKept);
    std::memcpy(FCarried.data() + FCarriedKept, First, Kept);
    FCarriedKept += Kept;
    FCarriedTotal += Length;
    FCarriedEndsInCR = Last[-1] == '\r';
}

std::string_view TLineReader::TakeCarried(bool EndedByLineFeed) noexcept
{
    FCarrying = false;
    std::size_t Length = FCarriedKept;
    // A CR past the kept characters is cut off anyway.
    if (EndedByLineFeed && FCarriedEndsInCR && FCarriedTotal <= kKeptLineLength)
        --Length;
    return std::string_view(FCarried.data(), Length);
}
