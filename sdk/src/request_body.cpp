#include "body_hash.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace Aws {
namespace Internal {

namespace {

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool Rewind(std::istream& stream) {
    stream.clear();
    stream.seekg(0, std::ios_base::beg);
    return static_cast<bool>(stream);
}

}  // namespace

std::optional<std::string> Sha256HexOfStream(std::istream& stream) {
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    if (!Rewind(stream)) return std::nullopt;
    std::vector<char> chunk(256 * 1024);
    while (stream) {
        stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = stream.gcount();
        if (got > 0 &&
            EVP_DigestUpdate(context.get(), chunk.data(), static_cast<size_t>(got)) != 1) {
            return std::nullopt;
        }
    }
    if (stream.bad() || !Rewind(stream)) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return std::nullopt;
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace Internal
}  // namespace Aws
