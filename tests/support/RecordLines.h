#pragma once
// S-record lines built independently of the engine, for tests of every layer.

#include <cstdint>
#include <string>
#include <string_view>

// One S-record line with its count and checksum, without line end: Type
// "S0", "S2", "S3", "S7" or "S8", an address of AddressBytes bytes and the
// data bytes; Digits gives the case of the hexadecimal digits.
inline std::string RecordLine(std::string_view Type, int AddressBytes, std::uint32_t Address, std::string_view Data,
                              const char* Digits = "0123456789ABCDEF")
{
    std::string Line(Type);
    unsigned Sum = 0;
    auto Append = [&](unsigned Byte) {
        Line += Digits[(Byte >> 4) & 0xF];
        Line += Digits[Byte & 0xF];
        Sum += Byte & 0xFF;
    };
    Append(static_cast<unsigned>(AddressBytes) + static_cast<unsigned>(Data.size()) + 1);
    for (int Shift = 8 * (AddressBytes - 1); Shift >= 0; Shift -= 8)
        Append(Address >> Shift);
    for (const char Byte : Data)
        Append(static_cast<unsigned char>(Byte));
    const unsigned CheckSum = ~Sum & 0xFF;
    Line += Digits[CheckSum >> 4];
    Line += Digits[CheckSum & 0xF];
    return Line;
}
