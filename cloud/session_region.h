// The session region named by the options text of the credential call, and the rules every
// region given by a caller must keep.
#pragma once

#include "platform/cstring.h"

inline constexpr const char16_t* kDefaultRegion = u"us-east-1";
inline constexpr const char16_t* kRegionInvalid = u"Region is invalid.";

// Only the first ";"-item counts; its key before the first "=" must be "region" in any case,
// and its value runs to the next "=" exactly as written. Anything else gives the default.
CString SessionRegionFromOptions(const CString* optParams);

// A region becomes part of the service's host name and of every signature, so it may hold only
// ASCII letters, digits and hyphens, at most 32 of them. The empty text (the default) is valid.
bool IsValidRegion(const CString& region);

// The region of the requests that address the account rather than a bucket (the credential
// test, the bucket listing). The default region's endpoint serves the global partition only,
// so a China (cn-) or GovCloud (us-gov-) region, in any case, keeps its own; every other
// region gives the empty text, which means the default.
CString AccountRegion(const CString& sessionRegion);
