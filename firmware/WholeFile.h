#pragma once
// A file read whole into memory, in one pass: what info, verify and diff look
// at, so that a pipe, a FIFO or standard input, which can be read only once,
// give what the same bytes in a regular file give.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "LargeBlock.h"

class TWholeFile {
public:
    // The most bytes held: well above the S-record text of a full flash image
    // written with one data byte per record (about 75 MB).
    static constexpr std::size_t kLargestFile = std::size_t{128} << 20;

    // Reads FileName to its end. "File not found." when it cannot be opened,
    // "File too large." beyond kLargestFile bytes, each shown and followed by
    // a silent abort; read failures pass on as EInOutError.
    explicit TWholeFile(const std::string& FileName);

    std::size_t Size() const noexcept { return FSize; }
    std::span<const std::uint8_t> Bytes() const noexcept { return {FBlock->Data(), FSize}; }
    std::string_view Text() const noexcept { return {FBlock->Text(), FSize}; }

private:
    void Grow(std::size_t Capacity);

    std::unique_ptr<TLargeBlock> FBlock;
    std::size_t FSize = 0;
};
