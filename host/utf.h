// Conversions between the host's UTF-16 texts and UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "host/fmhost_api.h"

namespace fmhost {

// Invalid UTF-8 becomes U+FFFD.
FMHOST_API std::u16string Utf8ToUtf16(std::string_view text);
// An unpaired surrogate becomes U+FFFD.
FMHOST_API std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace fmhost
