// Conversion between UTF-16 and the process's 8-bit code page, which is UTF-8 here.
#pragma once

#include <string>

#include "platform/cstring.h"

// An unpaired surrogate becomes "?". Null → "".
std::string WideToAnsi(const char16_t* text);
std::string WideToAnsi(const CString& text);

// Invalid UTF-8 becomes U+FFFD.
CString AnsiToWide(const std::string& text);
