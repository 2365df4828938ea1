/*
 * Signs a request in three stages: its parts become one canonical text, the hash of that text goes
 * into the string to sign, and a key derived from the secret signs the string. The service
 * rebuilds the same texts, so a single differing byte makes the signature fail. A digest that
 * cannot be made ends the work with nullopt.
 */
#include "sdk/src/signing.h"

#include <algorithm>

#include "sdk/src/ascii_case.h"
#include "sdk/src/hashing.h"
#include "sdk/src/uri_encoding.h"

namespace Aws {
namespace Internal {
namespace {

constexpr char kAlgorithm[] = "AWS4-HMAC-SHA256";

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
            // Stays false until something is written, which drops leading blanks; a trailing run
            // is dropped because only a following character writes the space. "  a   b " becomes
            // "a b".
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
    // The sort must be stable so that repeated names keep their values in the order given.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    CanonicalHeaders result;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const bool continues = i > 0 && sorted[i].first == sorted[i - 1].first;
        if (continues) {
            // Replaces the newline that ended the previous value: after "x:1\n", a second x with
            // value 2 gives "x:1,2\n".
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

std::optional<Signature> SignV4(const SigningRequest& request,
                                const SigningCredentials& credentials, const SigningScope& scope) {
    Signature result;
    const CanonicalHeaders headers = CanonicalizeHeaders(request.headers);
    result.signedHeaders = headers.names;
    // The header lines already end in a newline, so the one added here makes the blank line that
    // the format requires. The path is taken as already encoded; encoding it again would change
    // the signature.
    result.canonicalRequest = request.method + '\n' +
                              (request.encodedPath.empty() ? "/" : request.encodedPath) + '\n' +
                              CanonicalQueryString(request.query) + '\n' + headers.lines + '\n' +
                              headers.names + '\n' + request.payloadHash;
    const std::optional<std::string> canonicalHash = Sha256Hex(result.canonicalRequest);
    if (!canonicalHash) return std::nullopt;

    const std::string date = scope.amzDate.substr(0, 8);
    const std::string credentialScope =
        date + '/' + scope.region + '/' + scope.service + "/aws4_request";
    result.stringToSign = std::string(kAlgorithm) + '\n' + scope.amzDate + '\n' + credentialScope +
                          '\n' + *canonicalHash;

    std::optional<std::string> key = "AWS4" + credentials.secretKey;
    // Each raw digest is the key of the next, so the order is fixed.
    for (const std::string& part :
         {date, scope.region, scope.service, std::string("aws4_request")}) {
        key = HmacSha256(*key, part);
        if (!key) return std::nullopt;
    }
    const std::optional<std::string> signature = HmacSha256(*key, result.stringToSign);
    if (!signature) return std::nullopt;
    result.signingKey = *key;
    result.credentialScope = credentialScope;
    result.signature = LowerHex(*signature);

    result.authorization = std::string(kAlgorithm) + " Credential=" + credentials.accessKeyId +
                           '/' + credentialScope + ", SignedHeaders=" + result.signedHeaders +
                           ", Signature=" + result.signature;
    return result;
}

}  // namespace Internal
}  // namespace Aws
