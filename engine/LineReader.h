#pragma once
// Text lines of a file, read in large blocks into one reused block, or of a
// text already in memory. A line ends at LF; one CR directly before the LF
// belongs to the line end. A CR elsewhere is an ordinary character, and the
// last line may lack its LF.

#include <array>
#include <cstddef>
#include <string_view>

#include "FileAccess.h"
#include "LargeBlock.h"

class TLineReader {
public:
    // Longer lines keep only this many characters: no decoder reads that far
    // (the longest record reaches character 524), so nothing is lost.
    static constexpr std::size_t kKeptLineLength = 1024;

    TLineReader(TFile& File, std::size_t BlockSize);
    // The lines of Text, which must outlive the reader; nothing is copied.
    explicit TLineReader(std::string_view Text);

    // The next line without its line end, valid until the next call; false at
    // the end of the file. Read failures pass on as EInOutError.
    bool Next(std::string_view& Line);

    // The rest of the current block from the next line on (between calls of
    // Next no line is open), to take whole lines from in place. Skip(Length)
    // passes its first Length characters, which must end with a line end.
    std::string_view Unread() const noexcept { return {FNext, static_cast<std::size_t>(FEnd - FNext)}; }
    void Skip(std::size_t Length) noexcept { FNext += Length; }

private:
    bool Refill();
    void Carry(const char* First, const char* Last) noexcept;
    std::string_view TakeCarried(bool EndedByLineFeed) noexcept;

    TFile* FFile;  // null for a text in memory
    std::size_t FBlockSize;
    TLargeBlock FBlock;
    const char* FNext = nullptr;
    const char* FEnd = nullptr;
    bool FLastBlockRead = false;

    // The start of a line that crosses the end of a block.
    std::array<char, kKeptLineLength> FCarried{};
    std::size_t FCarriedKept = 0;
    std::size_t FCarriedTotal = 0;
    bool FCarrying = false;
    bool FCarriedEndsInCR = false;
};
