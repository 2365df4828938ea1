// The page size of an object listing, read from the caller's text.
#pragma once

#include <optional>

#include "platform/cstring.h"

inline constexpr const char16_t* kMaxKeysInvalid = u"Max keys must be a positive number.";

// Absent or empty: 1000. Otherwise the text read as _wtoi reads it; nullopt when that is 0 or
// less (a text without digits included), which would list nothing and look complete.
std::optional<int> MaxKeysFromText(const CString* maxKeys);
