#include "cloud/copy_source.h"

namespace {

bool IsKept(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

Aws::String EncodeCopySource(const Aws::String& bucket, const Aws::String& key) {
    static const char kHex[] = "0123456789ABCDEF";
    const Aws::String source = bucket + "/" + key;
    Aws::String encoded;
    encoded.reserve(source.size());
    for (const char ch : source) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsKept(c)) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}
