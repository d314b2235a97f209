#include "OutputBlock.h"

TOutputBlock::TOutputBlock(std::size_t Capacity)
    : FCapacity(Capacity), FData(Capacity)
{
}

void TOutputBlock::Flush(TFile& File)
{
    const std::size_t Pending = FUsed;
    FUsed = 0;
    if (Pending > 0)
        File.Write(FData.Text(), Pending);
}
