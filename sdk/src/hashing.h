// The digests that signing is built on. A digest that OpenSSL cannot make is nullopt, never an
// empty text that would be signed in its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Aws {
namespace Internal {

// Lower-case hex of the bytes.
std::string LowerHex(std::string_view bytes);
// Lower-case hex of the SHA-256 of data.
std::optional<std::string> Sha256Hex(std::string_view data);
// The raw 32 bytes of HMAC-SHA256(key, data).
std::optional<std::string> HmacSha256(std::string_view key, std::string_view data);

}  // namespace Internal
}  // namespace Aws
