// CString::Format: a small printf over va_list for the conversions the code base uses. No locale.
#include <cstdarg>
#include <string>

#include "platform/cstring.h"
#include "platform/wide_runtime.h"

namespace {

// What stands between the percent sign and the conversion letter; Format fills one afresh for each
// directive, and the append helpers and Pad read it.
struct Directive {
    bool leftAlign = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1;  // −1: none given
};

// Leaves p on the first unit that is not a digit. No digits at all give 0, so "%.d" has precision
// 0, not none.
int ReadNumber(const char16_t*& p) {
    int value = 0;
    while (*p >= u'0' && *p <= u'9') {
        // Further digits are consumed but ignored once the value reaches 100000, so it stays at or
        // below 999999 and cannot overflow.
        if (value < 100000) value = value * 10 + (*p - u'0');  // widths beyond this are nonsense
        ++p;
    }
    return value;
}

std::u16string Digits(unsigned long long value, unsigned base, bool upper) {
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string digits;
    // Runs at least once so that 0 gives "0". Division yields the lowest digit first, hence the
    // insertion at the front: 26 in base 16 gives "a", then "1a".
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(alphabet[value % base]));
        value /= base;
    } while (value != 0);
    return digits;
}

void Pad(std::u16string& out, const std::u16string& body, const Directive& d, bool zerosAllowed) {
    size_t width = d.width > 0 ? static_cast<size_t>(d.width) : 0;
    // A body longer than the width is kept whole; the width is a minimum.
    size_t fill = body.size() < width ? width - body.size() : 0;
    if (d.leftAlign) {
        out += body;
        out.append(fill, u' ');
    } else if (d.zeroPad && zerosAllowed) {
        // Zeros go between the sign and the digits.
        size_t signLength = (!body.empty() && body[0] == u'-') ? 1 : 0;
        // With "%06d", -42 has a fill of 3 and becomes "-", "000", "42".
        out.append(body, 0, signLength);
        out.append(fill, u'0');
        out.append(body, signLength, std::u16string::npos);
    } else {
        out.append(fill, u' ');
        out += body;
    }
}

void AppendInteger(std::u16string& out, const Directive& d, bool negative,
                   unsigned long long magnitude, unsigned base, bool upper) {
    std::u16string digits = Digits(magnitude, base, upper);
    if (d.precision >= 0) {
        // As in C, zero with precision 0 has no digits; a width still pads the empty body.
        if (d.precision == 0 && magnitude == 0) digits.clear();
        if (digits.size() < static_cast<size_t>(d.precision)) {
            digits.insert(0, static_cast<size_t>(d.precision) - digits.size(), u'0');
        }
    }
    // The sign comes after the precision zeros because precision counts digits only: "%.3d" turns
    // -5 into "-005".
    if (negative) digits.insert(digits.begin(), u'-');
    // As in C, a precision turns the '0' flag off.
    Pad(out, digits, d, d.precision < 0);
}

void AppendText(std::u16string& out, const Directive& d, const char16_t* text) {
    std::u16string body;
    if (text != nullptr) body.assign(text, WideLength(text));
    if (d.precision >= 0 && body.size() > static_cast<size_t>(d.precision)) {
        // Precision is an upper limit for text, counted in UTF-16 units.
        body.resize(static_cast<size_t>(d.precision));
    }
    Pad(out, body, d, false);
}

}  // namespace

void CString::Format(const char16_t* format, ...) {
    // The result is built apart and swapped in at the end, so an argument or the format may point
    // into this text.
    std::u16string out;
    va_list args;
    va_start(args, format);
    const char16_t* p = format != nullptr ? format : u"";
    while (*p != u'\0') {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        const char16_t* start = p++;
        Directive d;
        // Takes the flags in any order and number before the width is read, so a leading 0 is a
        // flag and not part of the width. If both are given, Pad lets '-' win.
        for (;; ++p) {
            if (*p == u'-') {
                d.leftAlign = true;
            } else if (*p == u'0') {
                d.zeroPad = true;
            } else {
                break;
            }
        }
        d.width = ReadNumber(p);
        if (*p == u'.') {
            ++p;
            d.precision = ReadNumber(p);
        }
        switch (*p) {
            case u'd':
            case u'i': {
                // Widened before the negation, since the magnitude of the smallest int,
                // 2147483648, does not fit in an int.
                long long value = va_arg(args, int);
                AppendInteger(out, d, value < 0,
                              static_cast<unsigned long long>(value < 0 ? -value : value), 10,
                              false);
                break;
            }
            case u'u':
                AppendInteger(out, d, false, va_arg(args, unsigned), 10, false);
                break;
            case u'x':
                AppendInteger(out, d, false, va_arg(args, unsigned), 16, false);
                break;
            case u'X':
                AppendInteger(out, d, false, va_arg(args, unsigned), 16, true);
                break;
            case u's':
                AppendText(out, d, va_arg(args, const char16_t*));
                break;
            case u'%':
                out += u'%';
                break;
            default:
                // Unknown or cut-off directive: keep its text as written, consume no argument.
                out.append(start, static_cast<size_t>(p - start));
                // For "%5q" the text up to p is "%5", and this adds the "q".
                if (*p != u'\0') out += *p;
                break;
        }
        // A format that ends inside a directive leaves p on the terminator; stepping over it would
        // make the loop read past the end.
        if (*p != u'\0') ++p;
    }
    va_end(args);
    text_.swap(out);
}
