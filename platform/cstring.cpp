/*
 * Implements the text's operations over one std::u16string member, with int positions on the
 * outside. Operators that take a raw pointer first build a CString from it, so null acts as an
 * empty text there, whereas searching for null finds nothing. Left and both forms of Mid end in
 * the two-argument Mid, which does the clamping for them.
 */
#include "platform/cstring.h"

#include <algorithm>

#include "platform/wide_runtime.h"

namespace {

// Keeps a position or count inside [0, limit], as the class library does for out-of-range input.
int Clamp(int value, int limit) {
    return std::max(0, std::min(value, limit));
}

}  // namespace

CString::CString(const char16_t* s) {
    if (s != nullptr) text_.assign(s, WideLength(s));
}

CString::CString(const char16_t* s, int length) {
    // Copies exactly length units, zeros included, so the source needs no terminator but must hold
    // that many units.
    if (s != nullptr && length > 0) text_.assign(s, static_cast<size_t>(length));
}

CString& CString::operator=(const char16_t* s) {
    // Assigning from a pointer into this text must still work, so build the copy first.
    CString copy(s);
    text_.swap(copy.text_);
    return *this;
}

char16_t CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) return u'\0';
    return text_[static_cast<size_t>(index)];
}

CString& CString::operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
}

CString& CString::operator+=(const char16_t* other) {
    return *this += CString(other);
}

CString& CString::operator+=(char16_t ch) {
    text_ += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, const char16_t* b) {
    return a + CString(b);
}

CString operator+(const char16_t* a, const CString& b) {
    return CString(a) + b;
}

bool operator==(const CString& a, const char16_t* b) {
    return a.text_ == CString(b).text_;
}

int CString::Find(char16_t ch, int start) const {
    if (start < 0) start = 0;
    if (start >= GetLength()) return -1;
    size_t at = text_.find(ch, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char16_t* sub, int start) const {
    if (sub == nullptr) return -1;
    if (start < 0) start = 0;
    // Unlike the search for a single unit, a start equal to the length is allowed, because an
    // empty sub matches there: in "abc" from 3 it answers 3.
    if (start > GetLength()) return -1;
    size_t at = text_.find(sub, static_cast<size_t>(start), WideLength(sub));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char16_t ch) const {
    size_t at = text_.rfind(ch);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const {
    return Mid(0, count);
}

CString CString::Mid(int first) const {
    // The full length may exceed what is left after first; the clamp cuts it to the rest.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    // The start is clamped before the count, whose limit depends on it. In "hello", Mid(3, 10)
    // becomes (3, 2) and gives "lo", Mid(9, 2) becomes (5, 0) and is empty, and Mid(-2, 3) gives
    // "hel", as a negative start does not shorten the count.
    first = Clamp(first, GetLength());
    count = Clamp(count, GetLength() - first);
    return CString(text_.data() + first, count);
}

CString& CString::MakeLower() {
    for (char16_t& ch : text_) {
        if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
    }
    return *this;
}
