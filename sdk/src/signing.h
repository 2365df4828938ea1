// Signature Version 4, as pure functions of every input: nothing here reads a clock or the
// environment, so the same inputs always give the same signature.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/src/uri_encoding.h"

namespace Aws {
namespace Internal {

using SigningHeaders = std::vector<std::pair<std::string, std::string>>;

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

// The canonical request, string to sign, signature and Authorization header value; nullopt when
// a digest cannot be made. The caller adds x-amz-date, x-amz-content-sha256 (and
// x-amz-security-token) to the headers.
std::optional<Signature> SignV4(const SigningRequest& request,
                                const SigningCredentials& credentials, const SigningScope& scope);

}  // namespace Internal
}  // namespace Aws
