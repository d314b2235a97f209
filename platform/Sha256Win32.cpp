#include "Sha256.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include <windows.h>
#include <bcrypt.h>

namespace {

void Check(const char* Step, NTSTATUS Status)
{
    if (BCRYPT_SUCCESS(Status))
        return;
    char Text[96];
    std::snprintf(Text, sizeof Text, "SHA-256: %s failed (status 0x%08lX)", Step,
                  static_cast<unsigned long>(Status));
    throw std::runtime_error(Text);
}

// The algorithm provider, opened once and kept for the process's life: opening
// it is the costly step, and a handle may be shared between threads.
BCRYPT_ALG_HANDLE Sha256Provider()
{
    static const BCRYPT_ALG_HANDLE Provider = [] {
        BCRYPT_ALG_HANDLE Opened = nullptr;
        Check("BCryptOpenAlgorithmProvider",
              ::BCryptOpenAlgorithmProvider(&Opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
        return Opened;
    }();
    return Provider;
}

// A hash object, destroyed on every path.
class THash {
public:
    THash() { Check("BCryptCreateHash", ::BCryptCreateHash(Sha256Provider(), &FHandle, nullptr, 0, nullptr, 0, 0)); }
    ~THash() { ::BCryptDestroyHash(FHandle); }
    THash(const THash&) = delete;
    THash& operator=(const THash&) = delete;

    BCRYPT_HASH_HANDLE Get() const { return FHandle; }

private:
    BCRYPT_HASH_HANDLE FHandle = nullptr;
};

}  // namespace

TSha256Digest SystemSha256(const std::uint8_t* Data, std::size_t Size)
{
    const THash Hash;
    // CNG takes a ULONG count: larger blocks go in pieces.
    constexpr std::size_t MaxPiece = std::numeric_limits<ULONG>::max();
    for (std::size_t Done = 0; Done < Size;) {
        const std::size_t Piece = std::min(Size - Done, MaxPiece);
        Check("BCryptHashData", ::BCryptHashData(Hash.Get(), const_cast<PUCHAR>(Data + Done),
                                                 static_cast<ULONG>(Piece), 0));
        Done += Piece;
    }
    TSha256Digest Digest{};
    Check("BCryptFinishHash", ::BCryptFinishHash(Hash.Get(), Digest.data(),
                                                   static_cast<ULONG>(Digest.size()), 0));
    return Digest;
}
