// UTF-16 ↔ UTF-8, the 8-bit code page of this platform.
#include "platform/codepage.h"

#include <cstdint>

#include "platform/wide_runtime.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(CString& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // The pair carries the offset from 0x10000, ten bits in each half: U+10FFFF leaves 0xFFFFF
        // and becomes DBFF DFFF.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// The well-formed UTF-8 sequences: the lead byte fixes the length and the range of the second byte
// (which rules out overlong forms, surrogates and values past U+10FFFF).
struct LeadRule {
    // Counts the lead byte too; 0 marks a byte that cannot start a sequence.
    int length;
    uint8_t secondLow;
    uint8_t secondHigh;
};

LeadRule RuleFor(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    // A lower second byte would be overlong: E0 9F BF carries only 0x7FF, which fits in two bytes.
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    // Must be tested before the E1 to EF range, which contains ED; a second byte of A0 would
    // already give the surrogate D800.
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    // F4 90 80 80 would be 0x110000, one past the last code point.
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    // Continuation bytes, C0, C1 and F5 upwards end here.
    return {0, 0, 0};
}

}  // namespace

std::string WideToAnsi(const char16_t* text) {
    std::string out;
    size_t length = WideLength(text);
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            out += '?';  // not representable: the code page's default character
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string WideToAnsi(const CString& text) {
    // Hands over just the pointer, so the length is measured again by WideLength and not taken
    // from GetLength.
    return WideToAnsi(text.GetString());
}

CString AnsiToWide(const std::string& text) {
    CString out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        uint8_t lead = bytes[i];
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        LeadRule rule = RuleFor(lead);
        // Keeps the payload bits of the lead. A length of 0 also takes the last mask, but its
        // value goes unused because complete is false then.
        char32_t cp = rule.length == 2   ? (lead & 0x1F)
                      : rule.length == 3 ? (lead & 0x0F)
                                         : (lead & 0x07);
        // Starts at 1 for the lead, so even an invalid byte moves i forward and the loop ends.
        size_t taken = 1;
        bool complete = rule.length > 0;
        for (int k = 1; complete && k < rule.length; ++k) {
            // Only the second byte has a range that depends on the lead; later ones take any
            // continuation byte.
            uint8_t low = k == 1 ? rule.secondLow : 0x80;
            uint8_t high = k == 1 ? rule.secondHigh : 0xBF;
            // The byte that does not fit is not counted in taken, so it is read again as the next
            // lead: E2 82 41 gives one U+FFFD and then "A".
            if (i + taken >= size || bytes[i + taken] < low || bytes[i + taken] > high) {
                complete = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (bytes[i + taken] & 0x3F);
            ++taken;
        }
        // A broken sequence is replaced as a whole (its lead and the continuation bytes that fit).
        AppendUtf16(out, complete ? cp : kReplacement);
        i += taken;
    }
    return out;
}
