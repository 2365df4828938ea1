#include "platform/wide_runtime.h"

#include <cstdint>

namespace {

char16_t FoldCase(char16_t ch) {
    return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
}

// The C runtime's white space: blank, and tab through carriage return.
bool IsSpace(char16_t ch) {
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

}  // namespace

int _wcsicmp(const char16_t* a, const char16_t* b) {
    if (a == nullptr) a = u"";
    if (b == nullptr) b = u"";
    for (;; ++a, ++b) {
        char16_t x = FoldCase(*a);
        char16_t y = FoldCase(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == u'\0') return 0;
    }
}

int _wtoi(const char16_t* text) {
    if (text == nullptr) return 0;
    const char16_t* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
    // Accumulate past the 32-bit range only as far as needed to know the clamp applies.
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    int64_t value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        if (value > limit) value = limit;
    }
    return static_cast<int>(negative ? -value : value);
}

size_t WideLength(const char16_t* text) {
    if (text == nullptr) return 0;
    size_t length = 0;
    while (text[length] != u'\0') ++length;
    return length;
}
