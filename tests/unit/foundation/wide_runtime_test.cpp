/*
 * Pins the edge cases of _wtoi, _wcsicmp and WideLength, null pointers included, with literal
 * inputs and results.
 */
#include "platform/wide_runtime.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct NumberCase {
    const char16_t* text;
    int value;
};

TEST(WideToInteger, ReadsAsTheCRuntimeDoes) {
    // Leading white space is skipped, one sign is taken, and reading stops at the first unit that
    // is not a digit: " 25x" gives 25, "- 5" gives 0. Values beyond 32 bits clamp, so 2147483648
    // gives INT32_MAX.
    const NumberCase cases[] = {
        {u"25", 25},
        {u" 25x", 25},
        {u"\t\n 25 7", 25},
        {u"abc", 0},
        {u"", 0},
        {u"-5", -5},
        {u"+7", 7},
        {u"- 5", 0},
        {u"--5", 0},
        {u"99999999999", INT32_MAX},
        {u"-99999999999", INT32_MIN},
        {u"2147483647", INT32_MAX},
        {u"2147483648", INT32_MAX},
        {u"-2147483648", INT32_MIN},
        {u"-2147483649", INT32_MIN},
        {u"0001000", 1000},
        {u"\u0661\u0662", 0},  // only ASCII digits count
        {nullptr, 0},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(_wtoi(c.text), c.value);
    }
}

TEST(WideCompareIgnoringCase, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(_wcsicmp(u"S3", u"s3"), 0);
    EXPECT_EQ(_wcsicmp(u"AwS", u"aws"), 0);
    EXPECT_NE(_wcsicmp(u" s3", u"s3"), 0);
    EXPECT_NE(_wcsicmp(u"s3 ", u"s3"), 0);
    EXPECT_NE(_wcsicmp(u"\u00c4", u"\u00e4"), 0);
    // Holds only if case is folded before ordering: by plain unit value a (97) would sort after A
    // (65).
    EXPECT_LT(_wcsicmp(u"abc", u"ABD"), 0);
    EXPECT_GT(_wcsicmp(u"b", u"A"), 0);
    EXPECT_LT(_wcsicmp(u"ab", u"abc"), 0);
    EXPECT_EQ(_wcsicmp(nullptr, u""), 0);
}

TEST(WideLength, CountsUnitsBeforeTheZero) {
    // The emoji takes a surrogate pair, so two units plus one for the letter.
    EXPECT_EQ(WideLength(u"\U0001F600a"), 3u);
    EXPECT_EQ(WideLength(u""), 0u);
    EXPECT_EQ(WideLength(nullptr), 0u);
}

}  // namespace
