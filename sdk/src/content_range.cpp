/*
 * Parses the Content-Range text of a ranged answer and builds the Range value of a request.
 * Parsing moves one shared position from left to right: each helper advances it past what it
 * accepted, and the first mismatch ends the whole parse with nullopt.
 */
#include "sdk/src/content_range.h"

#include <cctype>
#include <limits>

namespace Aws {
namespace Internal {

namespace {

// Reads decimal digits at position up to the next character that is not one; nullopt for none
// or for a number past 64 bits.
std::optional<std::uint64_t> ReadNumber(const std::string& text, std::size_t& position) {
    const std::size_t start = position;
    std::uint64_t value = 0;
    while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position]))) {
        const unsigned digit = static_cast<unsigned>(text[position] - '0');
        // Tests before multiplying, so value never wraps. With value 1844674407370955161 a digit 5
        // gives exactly the 64-bit maximum and passes, while a digit 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
        ++position;
    }
    if (position == start) return std::nullopt;
    return value;
}

bool Expect(const std::string& text, std::size_t& position, char wanted) {
    if (position >= text.size() || text[position] != wanted) return false;
    ++position;
    return true;
}

}  // namespace

std::optional<ContentRange> ParseContentRange(const std::string& text) {
    static const std::string kUnit = "bytes ";
    // A text shorter than the unit compares unequal, so position never starts past the end.
    if (text.compare(0, kUnit.size(), kUnit) != 0) return std::nullopt;
    std::size_t position = kUnit.size();
    const std::optional<std::uint64_t> first = ReadNumber(text, position);
    if (!first || !Expect(text, position, '-')) return std::nullopt;
    const std::optional<std::uint64_t> last = ReadNumber(text, position);
    if (!last || !Expect(text, position, '/')) return std::nullopt;
    const std::optional<std::uint64_t> total = ReadNumber(text, position);
    // Trailing characters are refused, and so is a total of "*", since ReadNumber needs a digit.
    if (!total || position != text.size()) return std::nullopt;
    if (*first > *last || *last >= *total) return std::nullopt;
    return ContentRange{*first, *last, *total};
}

std::string RangeHeader(std::uint64_t first, std::uint64_t length) {
    // The last byte is inclusive: first 100 with length 50 gives "bytes=100-149".
    return "bytes=" + std::to_string(first) + "-" + std::to_string(first + length - 1);
}

}  // namespace Internal
}  // namespace Aws
