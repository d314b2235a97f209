#include "Sha256.h"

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

TSha256Digest SystemSha256(const std::uint8_t* Data, std::size_t Size)
{
    InitialiseOnce();
    TSha256Digest Digest{};
    gcry_md_hash_buffer(GCRY_MD_SHA256, Digest.data(), Data, Size);
    return Digest;
}
