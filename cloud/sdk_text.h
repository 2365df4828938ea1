// Every text crosses into and out of the SDK in the session's 8-bit code page.
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

#include "platform/codepage.h"
#include "platform/cstring.h"

inline Aws::String ToSdkText(const CString& text) {
    return WideToAnsi(text);
}
inline CString FromSdkText(const Aws::String& text) {
    return AnsiToWide(text);
}
