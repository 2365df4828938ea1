/*
 * Checks, normalises and converts decimal texts digit by digit, without floating point, so long
 * numbers lose no precision. The functions build on one another: NormalizeDecimal needs a text
 * that IsDecimalNumber accepts, and DecimalToInt32 needs the form NormalizeDecimal returns.
 */
#include "host/decimal.h"

#include <cctype>
#include <limits>

namespace fmhost {
namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

size_t CountDigits(std::string_view text, size_t from) {
    size_t n = 0;
    while (from + n < text.size() && IsDigit(text[from + n])) ++n;
    return n;
}

}  // namespace

// Digits are required on both sides of a point, so "5." and ".5" are refused.
bool IsDecimalNumber(std::string_view text) {
    size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    const size_t whole = CountDigits(text, i);
    if (whole == 0) return false;
    i += whole;
    if (i == text.size()) return true;
    if (text[i] != '.') return false;
    const size_t fraction = CountDigits(text, i + 1);
    return fraction > 0 && i + 1 + fraction == text.size();
}

// Reads the first character unconditionally, so the text must not be empty. "-007.50" splits into
// "007" and "50", which shrink to "7" and "5" and give "-7.5"; "-0.00" shrinks to "0" and loses
// its sign.
std::string NormalizeDecimal(std::string_view number) {
    const bool negative = number[0] == '-';
    if (number[0] == '+' || number[0] == '-') number.remove_prefix(1);
    const size_t point = number.find('.');
    std::string_view whole = number.substr(0, point);
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    while (whole.size() > 1 && whole[0] == '0') whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    std::string out(whole);
    if (!fraction.empty()) out.append(".").append(fraction);
    if (negative && out != "0") out.insert(0, "-");
    return out;
}

int32_t DecimalToInt32(std::string_view number) {
    const bool negative = !number.empty() && number[0] == '-';
    if (negative) number.remove_prefix(1);
    // The negative limit is one larger, 2147483648 against 2147483647, and needs 64 bits.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    int64_t magnitude = 0;
    for (size_t i = 0; i < number.size() && IsDigit(number[i]); ++i) {
        magnitude = magnitude * 10 + (number[i] - '0');
        // Stopping at the limit keeps the 64-bit magnitude from overflowing, however many digits
        // follow.
        if (magnitude >= limit) {
            magnitude = limit;
            break;
        }
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace fmhost
