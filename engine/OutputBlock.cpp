#include "OutputBlock.h"

#include "SRecord.h"

void TTextTarget::Write(std::string_view Text)
{
    if (FFile != nullptr)
        FFile->Write(Text.data(), Text.size());
    else
        FOwner->OnWriteText(FOwner, Text);
}

TOutputBlock::TOutputBlock(std::size_t Capacity)
    : FCapacity(Capacity), FData(Capacity)
{
}

void TOutputBlock::Flush(TTextTarget& Target)
{
    const std::size_t Pending = FUsed;
    FUsed = 0;
    if (Pending > 0)
        Target.Write({FData.Text(), Pending});
}
