// The system's SHA-256 against the standard's examples (FIPS 180-2), the same
// on every system the tests run on.

#include "Sha256.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string DigestOf(const std::string& Text)
{
    return Sha256Hex(reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size());
}

TEST(Sha256Test, GivesTheStandardsDigests)
{
    const struct {
        std::string Message;
        const char* Digest;
    } Cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Message.substr(0, 8));
        EXPECT_EQ(DigestOf(Case.Message), Case.Digest);
    }
}

// An empty image may come as a null pointer.
TEST(Sha256Test, NothingAtANullPointerIsTheEmptyMessage)
{
    EXPECT_EQ(Sha256Hex(nullptr, 0), DigestOf(""));
}

}  // namespace
