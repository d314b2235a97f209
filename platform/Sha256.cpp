#include "Sha256.h"

std::string Sha256Hex(const std::uint8_t* Data, std::size_t Size)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Hex;
    Hex.reserve(2 * std::tuple_size_v<TSha256Digest>);
    for (const std::uint8_t Byte : SystemSha256(Data, Size)) {
        Hex.push_back(Digits[Byte >> 4]);
        Hex.push_back(Digits[Byte & 0xF]);
    }
    return Hex;
}
