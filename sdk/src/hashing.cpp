/*
 * Wraps OpenSSL's one-shot SHA-256 and HMAC calls and turns their failure results into nullopt.
 * Sha256Hex returns printable hex, while HmacSha256 returns raw bytes that can serve directly as
 * the key of a further HMAC.
 */
#include "sdk/src/hashing.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace Aws {
namespace Internal {

std::string LowerHex(std::string_view bytes) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        // Plain char may be signed, and a negative value would index outside the digit table. As
        // unsigned, 0xAF gives "a" and then "f".
        const auto c = static_cast<unsigned char>(byte);
        hex += kHexDigits[c >> 4];
        hex += kHexDigits[c & 0x0F];
    }
    return hex;
}

std::optional<std::string> Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    return LowerHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::optional<std::string> HmacSha256(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest,
             &length) == nullptr) {
        return std::nullopt;
    }
    // The explicit length matters, since a raw digest may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace Internal
}  // namespace Aws
