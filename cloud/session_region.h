#pragma once

// The session region named by the options text of the credential call.

#include "platform/cstring.h"

inline constexpr const char16_t* kDefaultRegion = u"us-east-1";

// Only the first ";"-item counts; its key before the first "=" must be "region" in any case,
// and its value runs to the next "=" exactly as written. Anything else gives the default.
CString SessionRegionFromOptions(const CString* optParams);
