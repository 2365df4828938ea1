#include "sdk/src/request_body.h"

#include <openssl/evp.h>

#include <memory>
#include <string_view>
#include <vector>

#include "sdk/src/hashing.h"

namespace Aws {
namespace Internal {

namespace {

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::optional<std::int64_t> BodyLength(std::istream& body) {
    body.clear();
    body.seekg(0, std::ios_base::end);
    const std::streamoff end = body.tellg();
    body.seekg(0, std::ios_base::beg);
    if (!body || end < 0) return std::nullopt;
    return static_cast<std::int64_t>(end);
}

bool RewindBody(std::istream& body) {
    body.clear();
    body.seekg(0, std::ios_base::beg);
    return static_cast<bool>(body);
}

std::optional<std::string> Sha256HexOfStream(std::istream& stream) {
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    if (!RewindBody(stream)) return std::nullopt;
    std::vector<char> chunk(1024 * 1024);
    while (stream) {
        stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = stream.gcount();
        if (got > 0 &&
            EVP_DigestUpdate(context.get(), chunk.data(), static_cast<size_t>(got)) != 1) {
            return std::nullopt;
        }
    }
    if (stream.bad() || !RewindBody(stream)) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return std::nullopt;
    return LowerHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace Internal
}  // namespace Aws
