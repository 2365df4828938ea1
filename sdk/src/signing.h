#pragma once

// Signature Version 4, as pure functions of every input: nothing here reads a clock or the
// environment, so the same inputs always give the same signature.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Aws {
namespace Internal {

using QueryParameters = std::vector<std::pair<std::string, std::string>>;
using SigningHeaders = std::vector<std::pair<std::string, std::string>>;

// Lower-case hex of the bytes.
std::string LowerHex(std::string_view bytes);
// ASCII letters lowered, every other byte kept: for names that are case-insensitive.
std::string AsciiLower(std::string text);
// Lower-case hex of the SHA-256 of data.
std::string Sha256Hex(std::string_view data);
// The raw 32 bytes of HMAC-SHA256(key, data).
std::string HmacSha256(std::string_view key, std::string_view data);
// RFC 3986: the unreserved characters stay, every other byte becomes %XX (upper-case hex);
// keepSlash keeps '/' as well (object keys, copy sources).
std::string UriEncode(std::string_view text, bool keepSlash);

struct SigningRequest {
    std::string method;
    std::string encodedPath;  // exactly as it goes on the request line, "/" for the root
    QueryParameters query;    // decoded names and values
    SigningHeaders headers;   // every header to sign, "host" included
    std::string payloadHash;  // hex SHA-256 of the body, or "UNSIGNED-PAYLOAD"
};

struct SigningCredentials {
    std::string accessKeyId, secretKey, sessionToken;
};

struct SigningScope {
    std::string amzDate;  // YYYYMMDDTHHMMSSZ
    std::string region;
    std::string service = "s3";
};

struct Signature {
    std::string canonicalRequest, stringToSign, signedHeaders, signature, authorization;
    // What the chunk signatures of a streamed body chain on: "DATE/REGION/SERVICE/aws4_request"
    // and the raw signing key of that scope.
    std::string credentialScope, signingKey;
};

// Query parameters encoded (names and values) and sorted by encoded name, then value:
// "a=1&b=&c=%2B".
std::string CanonicalQueryString(const QueryParameters& query);

// The canonical request, string to sign, signature and Authorization header value.
// The caller adds x-amz-date, x-amz-content-sha256 (and x-amz-security-token) to the headers.
Signature SignV4(const SigningRequest& request, const SigningCredentials& credentials,
                 const SigningScope& scope);

}  // namespace Internal
}  // namespace Aws
