/*
 * Percent-encodes text byte by byte, so UTF-8 needs no decoding, and joins encoded pairs into a
 * sorted query string.
 */
#include "sdk/src/uri_encoding.h"

#include <algorithm>

namespace Aws {
namespace Internal {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

}  // namespace

std::string UriEncode(std::string_view text, bool keepSlash) {
    static constexpr char kUpperHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Plain char may be signed; without the cast a byte such as 0xC3 would be negative and
        // index outside kUpperHex.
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
    // Sorted after encoding because the order can differ: '{' follows 'z' as a raw byte, but its
    // encoded form %7B comes before 'z'.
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

}  // namespace Internal
}  // namespace Aws
