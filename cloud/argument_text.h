// The one test of a caller's text argument: the host passes an empty text as no text at all,
// and every operation treats the two alike.
#pragma once

#include "platform/cstring.h"

inline bool IsMissingOrEmpty(const CString* argument) {
    return argument == nullptr || argument->IsEmpty();
}
