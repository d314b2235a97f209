#include "HexDecoding.h"

#include "HexDigits.h"

std::size_t DecodeHexPairs(const char* Digits, std::size_t Pairs, std::uint8_t* Out) noexcept
{
    for (std::size_t Index = 0; Index < Pairs; ++Index) {
        const unsigned Value = HexDigits::PairValue(Digits[2 * Index], Digits[2 * Index + 1]);
        if (Value > 0xFF)
            return Index;
        Out[Index] = static_cast<std::uint8_t>(Value);
    }
    return Pairs;
}

unsigned SumOfBytes(const std::uint8_t* Bytes, std::size_t Count) noexcept
{
    unsigned Sum = 0;
    for (std::size_t Index = 0; Index < Count; ++Index)
        Sum += Bytes[Index];
    return Sum;
}
