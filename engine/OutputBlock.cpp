#include "OutputBlock.h"

TOutputBlock::TOutputBlock(std::size_t Capacity)
    : FCapacity(Capacity), FData(std::make_unique_for_overwrite<char[]>(Capacity))
{
}

void TOutputBlock::Flush(TFile& File)
{
    const std::size_t Pending = FUsed;
    FUsed = 0;
    if (Pending > 0)
        File.Write(FData.get(), Pending);
}
