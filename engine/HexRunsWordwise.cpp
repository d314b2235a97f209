// Hexadecimal runs in 64-bit words: eight characters or four bytes a step,
// in plain integer arithmetic that any processor runs.

#include <algorithm>
#include <bit>
#include <cstring>

#include "HexDigits.h"
#include "HexRuns.h"

namespace {

using TWord = std::uint64_t;

// Value in every byte of a word.
constexpr TWord EveryByte(std::uint8_t Value) noexcept
{
    return 0x0101010101010101ULL * Value;
}

// Eight characters with the first in the lowest byte, on any byte order.
TWord LoadEight(const char* Characters) noexcept
{
    TWord Word;
    std::memcpy(&Word, Characters, sizeof Word);
    if constexpr (std::endian::native == std::endian::big)
        Word = __builtin_bswap64(Word);
    return Word;
}

std::uint32_t LoadFour(const std::uint8_t* Bytes) noexcept
{
    std::uint32_t Word;
    std::memcpy(&Word, Bytes, sizeof Word);
    if constexpr (std::endian::native == std::endian::big)
        Word = __builtin_bswap32(Word);
    return Word;
}

void StoreEight(char* Out, TWord Word) noexcept
{
    if constexpr (std::endian::native == std::endian::big)
        Word = __builtin_bswap64(Word);
    std::memcpy(Out, &Word, sizeof Word);
}

void StoreFour(std::uint8_t* Out, std::uint32_t Word) noexcept
{
    if constexpr (std::endian::native == std::endian::big)
        Word = __builtin_bswap32(Word);
    std::memcpy(Out, &Word, sizeof Word);
}

// The high bit of every byte that holds a hexadecimal digit. Each range test
// adds a constant that carries into the high bit exactly at the range's
// edge; the additions work on the low seven bits so that no byte carries into
// the next, and a byte with its high bit set is no digit anyway.
TWord DigitFlags(TWord Characters) noexcept
{
    const TWord High = EveryByte(0x80);
    const TWord Low7 = Characters & EveryByte(0x7F);
    const TWord Decimal = (Low7 + EveryByte(0x80 - '0')) & ~(Low7 + EveryByte(0x80 - '9' - 1)) & High;
    const TWord Lower = Low7 | EveryByte(0x20);
    const TWord Letter = (Lower + EveryByte(0x80 - 'a')) & ~(Lower + EveryByte(0x80 - 'f' - 1)) & High;
    return (Decimal | Letter) & ~Characters;
}

// Four bytes from eight digit characters, the first byte lowest.
std::uint32_t PackEight(TWord Characters) noexcept
{
    // '0'-'9' keep their low four bits; letters (bit 6 set) add 9 to theirs.
    const TWord Letters = (Characters >> 6) & EveryByte(0x01);
    const TWord Nibbles = (Characters & EveryByte(0x0F)) + (Letters << 3) + Letters;
    // Each even byte takes its own nibble high and the next byte's low ...
    TWord Packed = ((Nibbles << 4) | (Nibbles >> 8)) & 0x00FF00FF00FF00FFULL;
    // ... and the even bytes close up.
    Packed = (Packed | (Packed >> 8)) & 0x0000FFFF0000FFFFULL;
    Packed = (Packed | (Packed >> 16)) & 0x00000000FFFFFFFFULL;
    return static_cast<std::uint32_t>(Packed);
}

// Eight upper-case digits of the four bytes of Word, its lowest byte first.
TWord DigitsOfFour(std::uint32_t Word) noexcept
{
    TWord Spread = Word;
    Spread = (Spread | (Spread << 16)) & 0x0000FFFF0000FFFFULL;
    Spread = (Spread | (Spread << 8)) & 0x00FF00FF00FF00FFULL;
    // Per byte: the high nibble in the even byte, the low one in the odd byte.
    const TWord Nibbles = ((Spread >> 4) & 0x000F000F000F000FULL) | ((Spread & 0x000F000F000F000FULL) << 8);
    // 10 to 15 carry into bit 4 when 6 is added: they become 'A' to 'F'.
    const TWord Letters = ((Nibbles + EveryByte(6)) >> 4) & EveryByte(0x01);
    return Nibbles + EveryByte('0') + (Letters << 3) - Letters;
}

unsigned SumOfFour(std::uint32_t Word) noexcept
{
    const std::uint32_t Pairs = (Word & 0x00FF00FFU) + ((Word >> 8) & 0x00FF00FFU);
    return (Pairs & 0xFFFFU) + (Pairs >> 16);
}

}  // namespace

namespace HexRuns {

bool DecodeWordwise(const char* Digits, std::size_t Pairs, std::uint8_t* Out, unsigned& Sum) noexcept
{
    Sum = 0;
    if (Pairs < 4) {
        unsigned Values = 0;
        for (std::size_t Index = 0; Index < Pairs; ++Index) {
            const unsigned Value = HexDigits::PairValue(Digits[2 * Index], Digits[2 * Index + 1]);
            Values |= Value;
            Sum += Value;
            Out[Index] = static_cast<std::uint8_t>(Value);
        }
        return Values <= 0xFF;
    }
    // Steps of four pairs; the last one overlaps the one before instead of
    // leaving a tail, and only its new bytes count in the sum.
    TWord Flags = EveryByte(0x80);
    for (std::size_t Done = 0; Done < Pairs; Done += 4) {
        const std::size_t First = std::min(Done, Pairs - 4);
        const TWord Characters = LoadEight(Digits + 2 * First);
        Flags &= DigitFlags(Characters);
        const std::uint32_t Bytes = PackEight(Characters);
        StoreFour(Out + First, Bytes);
        Sum += SumOfFour(Bytes >> (8 * (Done - First)));
    }
    return Flags == EveryByte(0x80);
}

unsigned EncodeWordwise(const std::uint8_t* Bytes, std::size_t Count, char* Out, bool ReverseEachWord) noexcept
{
    unsigned Sum = 0;
    std::size_t Done = 0;
    for (; Done + 4 <= Count; Done += 4) {
        std::uint32_t Word = LoadFour(Bytes + Done);
        Sum += SumOfFour(Word);
        if (ReverseEachWord)
            Word = __builtin_bswap32(Word);
        StoreEight(Out + 2 * Done, DigitsOfFour(Word));
    }
    for (std::size_t Index = Done; Index < Count; ++Index) {
        const std::size_t From = ReverseEachWord ? Count - 1 - (Index - Done) : Index;
        Sum += Bytes[From];
        std::memcpy(Out + 2 * Index, HexDigits::ByteDigits[Bytes[From]].data(), 2);
    }
    return Sum;
}

}  // namespace HexRuns
