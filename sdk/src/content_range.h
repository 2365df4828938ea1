// The Content-Range header of a ranged answer: "bytes FIRST-LAST/TOTAL".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Aws {
namespace Internal {

struct ContentRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;  // inclusive
    std::uint64_t total = 0;
};

// nullopt unless the text is exactly that form with FIRST <= LAST < TOTAL.
std::optional<ContentRange> ParseContentRange(const std::string& text);

// The Range header's value for the bytes [first, first + length); length > 0.
std::string RangeHeader(std::uint64_t first, std::uint64_t length);

}  // namespace Internal
}  // namespace Aws
