/*
 * Checks conversion between UTF-16 and UTF-8 in both directions, first for well-formed text, which
 * must survive unchanged, then for malformed input. Bad input never fails the call: it becomes
 * question marks on the way to UTF-8 and U+FFFD on the way to UTF-16.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RoundTripCase {
    const char16_t* wide;
    std::string utf8;
};

TEST(CodePage, ConvertsBothWaysWithoutLoss) {
    // The last row holds the values on both sides of each change in UTF-8 length, such as U+07FF
    // with two bytes and U+0800 with three. Some literals are split because a hex escape would
    // otherwise swallow a following letter such as "e".
    const RoundTripCase cases[] = {
        {u"", ""},
        {u"plain/key.txt", "plain/key.txt"},
        {u"Gr\u00fc\u00dfe",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {u"\u65e5\u672c\u8a9e/\u20ac", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/\xE2\x82\xAC"},
        {u"\U0001F600\U0010FFFF", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        {u"\u007f\u0080\u07ff\u0800\uffff", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
    };
    for (const RoundTripCase& c : cases) {
        EXPECT_EQ(WideToAnsi(c.wide), c.utf8);
        EXPECT_EQ(WideToAnsi(CString(c.wide)), c.utf8);
        EXPECT_EQ(AnsiToWide(c.utf8), c.wide);
    }
}

TEST(CodePage, UnpairedSurrogatesBecomeQuestionMarks) {
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0xDBFF, 0};
    EXPECT_EQ(WideToAnsi(lone), "a?b??");
    const char16_t highAtEnd[] = {u'x', 0xD83D, 0};
    EXPECT_EQ(WideToAnsi(highAtEnd), "x?");
    EXPECT_EQ(WideToAnsi(static_cast<const char16_t*>(nullptr)), "");
}

TEST(CodePage, InvalidUtf8BecomesReplacementCharacters) {
    // The number of replacements matters: a cut-off but valid start such as E2 82 gives one, while
    // bytes that can never start a valid sequence give one each.
    const struct {
        std::string utf8;
        const char16_t* wide;
    } cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xC3", u"\uFFFD"},                                // cut short at the end
        {"\xC3(", u"\uFFFD("},                              // lead without its continuation
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xE2\x82"
         "x",
         u"\uFFFDx"},  // a three-byte sequence missing its last byte
        {"\x80", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnsiToWide(c.utf8), c.wide);
    }
}

}  // namespace
