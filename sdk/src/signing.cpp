#include "sdk/src/signing.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>

namespace Aws {
namespace Internal {
namespace {

constexpr char kAlgorithm[] = "AWS4-HMAC-SHA256";

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Leading and trailing blanks removed, inner runs of blanks folded to one space.
std::string NormalizeHeaderValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    bool pendingBlank = false;
    for (char c : value) {
        if (IsBlank(c)) {
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) out += ' ';
        pendingBlank = false;
        out += c;
    }
    return out;
}

struct CanonicalHeaders {
    std::string lines;  // "name:value\n" for each header
    std::string names;  // "name;name"
};

// Names lower-cased and sorted; repeated names join their values with ",".
CanonicalHeaders CanonicalizeHeaders(const SigningHeaders& headers) {
    SigningHeaders sorted;
    sorted.reserve(headers.size());
    for (const auto& [name, value] : headers) {
        sorted.emplace_back(AsciiLower(name), NormalizeHeaderValue(value));
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    CanonicalHeaders result;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const bool continues = i > 0 && sorted[i].first == sorted[i - 1].first;
        if (continues) {
            result.lines.back() = ',';
        } else {
            if (!result.names.empty()) result.names += ';';
            result.names += sorted[i].first;
            result.lines += sorted[i].first;
            result.lines += ':';
        }
        result.lines += sorted[i].second;
        result.lines += '\n';
    }
    return result;
}

}  // namespace

std::string LowerHex(std::string_view bytes) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        hex += kHexDigits[c >> 4];
        hex += kHexDigits[c & 0x0F];
    }
    return hex;
}

std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return std::string();
    }
    return LowerHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string HmacSha256(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest,
             &length) == nullptr) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string UriEncode(std::string_view text, bool keepSlash) {
    static constexpr char kUpperHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c) || (keepSlash && c == '/')) {
            out += ch;
        } else {
            out += '%';
            out += kUpperHex[c >> 4];
            out += kUpperHex[c & 0x0F];
        }
    }
    return out;
}

std::string CanonicalQueryString(const QueryParameters& query) {
    QueryParameters encoded;
    encoded.reserve(query.size());
    for (const auto& [name, value] : query) {
        encoded.emplace_back(UriEncode(name, false), UriEncode(value, false));
    }
    std::sort(encoded.begin(), encoded.end());
    std::string out;
    for (const auto& [name, value] : encoded) {
        if (!out.empty()) out += '&';
        out += name;
        out += '=';
        out += value;
    }
    return out;
}

Signature SignV4(const SigningRequest& request, const SigningCredentials& credentials,
                 const SigningScope& scope) {
    Signature result;
    const CanonicalHeaders headers = CanonicalizeHeaders(request.headers);
    result.signedHeaders = headers.names;
    result.canonicalRequest = request.method + '\n' +
                              (request.encodedPath.empty() ? "/" : request.encodedPath) + '\n' +
                              CanonicalQueryString(request.query) + '\n' + headers.lines + '\n' +
                              headers.names + '\n' + request.payloadHash;

    const std::string date = scope.amzDate.substr(0, 8);
    const std::string credentialScope =
        date + '/' + scope.region + '/' + scope.service + "/aws4_request";
    result.stringToSign = std::string(kAlgorithm) + '\n' + scope.amzDate + '\n' + credentialScope +
                          '\n' + Sha256Hex(result.canonicalRequest);

    const std::string dateKey = HmacSha256("AWS4" + credentials.secretKey, date);
    const std::string regionKey = HmacSha256(dateKey, scope.region);
    const std::string serviceKey = HmacSha256(regionKey, scope.service);
    result.signingKey = HmacSha256(serviceKey, "aws4_request");
    result.credentialScope = credentialScope;
    result.signature = LowerHex(HmacSha256(result.signingKey, result.stringToSign));

    result.authorization = std::string(kAlgorithm) + " Credential=" + credentials.accessKeyId +
                           '/' + credentialScope + ", SignedHeaders=" + result.signedHeaders +
                           ", Signature=" + result.signature;
    return result;
}

}  // namespace Internal
}  // namespace Aws
