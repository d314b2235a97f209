#include "Sha256.h"

#include <array>

#include <gcrypt.h>

namespace {

// libgcrypt must be initialised once before its first use. Hashing needs no
// secure memory, whose setting-up would only warn.
void InitialiseOnce()
{
    static const bool Initialised = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)Initialised;
}

}  // namespace

std::string Sha256Hex(const std::uint8_t* Data, std::size_t Size)
{
    InitialiseOnce();
    std::array<unsigned char, 32> Digest{};
    gcry_md_hash_buffer(GCRY_MD_SHA256, Digest.data(), Data, Size);
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Hex;
    Hex.reserve(2 * Digest.size());
    for (const unsigned char Byte : Digest) {
        Hex.push_back(Digits[Byte >> 4]);
        Hex.push_back(Digits[Byte & 0xF]);
    }
    return Hex;
}
