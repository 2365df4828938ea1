/*
 * Checks how a text becomes a page size: a missing or empty text gives 1000, and a text without a
 * positive number gives no value.
 */
#include "cloud/max_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(MaxKeys, PositiveNumbersOnlyAndAThousandWhenNotGiven) {
    // Reading skips leading blanks and stops at the first non-digit, so " 25x" gives 25. A number
    // too large for an int is held at 2147483647.
    const struct {
        const char16_t* text;  // null: not given
        std::optional<int> pageSize;
    } rows[] = {
        {nullptr, 1000},
        {u"", 1000},
        {u"25", 25},
        {u" 25x", 25},
        {u"+4", 4},
        {u"1", 1},
        {u"99999999999", 2147483647},
        {u"0", std::nullopt},
        {u"-5", std::nullopt},
        {u"-99999999999", std::nullopt},
        {u"abc", std::nullopt},
        {u" ", std::nullopt},
        {u"x25", std::nullopt},
    };
    for (const auto& row : rows) {
        const CString text(row.text);
        EXPECT_EQ(MaxKeysFromText(row.text ? &text : nullptr), row.pageSize)
            << (row.text ? std::u16string(row.text).size() : 0);
    }
}

}  // namespace
