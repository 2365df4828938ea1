/*
 * Converts UTF-16 text to UTF-8 and escapes line breaks, tabs and backslashes so that the result
 * stays on one line, either as a quoted answer or as a bare field.
 */
#include "host/answer_format.h"

#include "host/utf.h"

namespace fmhost {
namespace {

std::string Escape(std::u16string_view text, bool escapeQuotes) {
    std::string out;
    // Testing single UTF-8 bytes is enough: the bytes of a multi-byte character are all 0x80 or
    // above, so none of them matches a case below.
    for (char c : Utf16ToUtf8(text)) {
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += escapeQuotes ? "\\\"" : "\"";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string QuoteAnswer(std::u16string_view text) {
    return '"' + Escape(text, true) + '"';
}

std::string EscapeField(std::u16string_view text) {
    return Escape(text, false);
}

}  // namespace fmhost
