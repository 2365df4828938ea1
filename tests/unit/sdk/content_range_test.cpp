#include "sdk/src/content_range.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Aws::Internal::ContentRange;
using Aws::Internal::ParseContentRange;

TEST(ContentRange, ReadsOnlyTheExactForm) {
    const struct {
        std::string text;
        std::optional<ContentRange> range;
    } rows[] = {
        {"bytes 0-16777215/41943040", ContentRange{0, 16777215, 41943040}},
        {"bytes 0-0/1", ContentRange{0, 0, 1}},
        {"bytes 5-9/10", ContentRange{5, 9, 10}},
        {"bytes 0-9/18446744073709551615", ContentRange{0, 9, 18446744073709551615ull}},
        {"bytes 0-9/18446744073709551616", std::nullopt},  // past 64 bits
        {"bytes 0-9/*", std::nullopt},                     // size unknown
        {"bytes */10", std::nullopt},                      // an unsatisfied range
        {"bytes 0-10/10", std::nullopt},                   // past the end
        {"bytes 9-5/10", std::nullopt},
        {"bytes 0-9/10 ", std::nullopt},
        {"bytes  0-9/10", std::nullopt},
        {"items 0-9/10", std::nullopt},
        {"bytes -9/10", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<ContentRange> parsed = ParseContentRange(row.text);
        ASSERT_EQ(parsed.has_value(), row.range.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->first, row.range->first);
        EXPECT_EQ(parsed->last, row.range->last);
        EXPECT_EQ(parsed->total, row.range->total);
    }
}

TEST(ContentRange, RangeHeaderNamesTheLastByteInclusively) {
    EXPECT_EQ(Aws::Internal::RangeHeader(0, 16777216), "bytes=0-16777215");
    EXPECT_EQ(Aws::Internal::RangeHeader(16777216, 1), "bytes=16777216-16777216");
}

}  // namespace
