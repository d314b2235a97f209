#pragma once
// One block of output text, reused for all the lines of a call and written to
// the file in large writes.

#include <cstddef>
#include <string_view>

#include "FileAccess.h"
#include "LargeBlock.h"

class TSRecord;

// Where written text goes: an open file, or the component's OnWriteText.
class TTextTarget {
public:
    explicit TTextTarget(TFile& File) noexcept : FFile(&File) {}
    explicit TTextTarget(TSRecord& Owner) noexcept : FOwner(&Owner) {}

    void Write(std::string_view Text);

private:
    TFile* FFile = nullptr;
    TSRecord* FOwner = nullptr;
};

class TOutputBlock {
public:
    explicit TOutputBlock(std::size_t Capacity);

    // Room for Length more characters (at most the capacity), writing out
    // the pending text first when the block is too full.
    char* Reserve(TTextTarget& Target, std::size_t Length)
    {
        if (FCapacity - FUsed < Length)
            Flush(Target);
        return FData.Text() + FUsed;
    }

    // Marks the text from the reserved position up to End as pending.
    void Commit(const char* End) noexcept { FUsed = static_cast<std::size_t>(End - FData.Text()); }

    // Writes the pending text; it is dropped even when the write fails, so
    // that nothing is written twice.
    void Flush(TTextTarget& Target);


private:
    std::size_t FCapacity;
    TLargeBlock FData;
    std::size_t FUsed = 0;
};
