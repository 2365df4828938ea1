#include "sdk/src/hashing.h"

#include <gtest/gtest.h>

namespace {

using Aws::Internal::HmacSha256;
using Aws::Internal::Sha256Hex;

constexpr char kEmptyHash[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(Hashes, KnownVectors) {
    EXPECT_EQ(Sha256Hex(""), kEmptyHash);
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231, test case 2.
    const std::string mac = HmacSha256("Jefe", "what do ya want for nothing?").value();
    ASSERT_EQ(mac.size(), 32u);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : mac) {
        hex += kHex[c >> 4];
        hex += kHex[c & 0x0F];
    }
    EXPECT_EQ(hex, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

}  // namespace
