// The C runtime's wide-text helpers that the code base uses.
#pragma once

#include <cstddef>

// Case-insensitive comparison in the "C" locale: only A–Z fold onto a–z. Null reads as empty.
int _wcsicmp(const char16_t* a, const char16_t* b);

// Leading white space, an optional sign, then digits up to the first other character; no digits →
// 0; the value is clamped to the 32-bit range. Null → 0.
int _wtoi(const char16_t* text);

// Units before the terminating zero; null → 0.
size_t WideLength(const char16_t* text);
