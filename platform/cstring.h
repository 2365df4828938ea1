// CString: a UTF-16 text with value semantics and the subset of the class library's operations we
// use.
#pragma once

#include <string>

class CString {
public:
    CString() = default;
    CString(
        const char16_t* s);  // NOLINT: implicit on purpose, as the class library's is; null → empty
    CString(const char16_t* s, int length);
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char16_t* s);

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    const char16_t* GetString() const { return text_.c_str(); }
    operator const char16_t*() const {
        return text_.c_str();
    }  // NOLINT: implicit, as in the class library

    // Out-of-range positions answer 0 rather than reading past the text.
    char16_t GetAt(int index) const;
    char16_t operator[](int index) const { return GetAt(index); }

    CString& operator+=(const CString& other);
    CString& operator+=(const char16_t* other);
    CString& operator+=(char16_t ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char16_t* b);
    friend CString operator+(const char16_t* a, const CString& b);

    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CString& a, const char16_t* b);
    friend bool operator==(const char16_t* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char16_t* b) { return !(a == b); }
    friend bool operator!=(const char16_t* a, const CString& b) { return !(b == a); }

    // Positions are in UTF-16 units; −1 when not found.
    int Find(char16_t ch, int start = 0) const;
    int Find(const char16_t* sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;

    // Counts and positions are clamped to the text, as the class library does.
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    // Only A–Z change: the "C" locale.
    CString& MakeLower();

    // printf-style: %d %i %u %x %X with the flags '0' and '-', width and precision, %s taking a
    // const char16_t* (null prints as empty), %%. An unknown conversion is written literally.
    void Format(const char16_t* format, ...);

private:
    std::u16string text_;
};
