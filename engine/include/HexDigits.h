#pragma once
// Hexadecimal digit tables shared by the reader and the writer.

#include <array>
#include <cstdint>

namespace HexDigits {

// Value of a digit character (either case), or kNotADigit. kNotADigit is so
// large that a pair holding it always yields a value above 0xFF.
inline constexpr std::uint16_t kNotADigit = 0x100;

inline constexpr std::array<std::uint16_t, 256> DigitValues = [] {
    std::array<std::uint16_t, 256> Values{};
    for (unsigned Character = 0; Character < 256; ++Character) {
        if (Character >= '0' && Character <= '9')
            Values[Character] = static_cast<std::uint16_t>(Character - '0');
        else if (Character >= 'A' && Character <= 'F')
            Values[Character] = static_cast<std::uint16_t>(Character - 'A' + 10);
        else if (Character >= 'a' && Character <= 'f')
            Values[Character] = static_cast<std::uint16_t>(Character - 'a' + 10);
        else
            Values[Character] = kNotADigit;
    }
    return Values;
}();

// The byte written by the digits High and Low; above 0xFF when either is no digit.
inline unsigned PairValue(char High, char Low) noexcept
{
    return 16u * DigitValues[static_cast<unsigned char>(High)] +
           DigitValues[static_cast<unsigned char>(Low)];
}

// The two upper-case digits of every byte value, most significant first.
inline constexpr std::array<std::array<char, 2>, 256> ByteDigits = [] {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> Table{};
    for (unsigned Value = 0; Value < 256; ++Value)
        Table[Value] = {Digits[Value >> 4], Digits[Value & 0xF]};
    return Table;
}();

}  // namespace HexDigits
