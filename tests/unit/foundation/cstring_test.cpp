/*
 * Checks the string class that the rest of the code builds its text with: printf-like formatting,
 * construction, slicing, searching, lowering and joining. Out-of-range positions and null pointers
 * are ordinary input here, and each has a defined result instead of an error. Lengths and
 * positions count UTF-16 units.
 */
#include "platform/cstring.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(CStringFormat, WritesTheConversionsTheCodeUses) {
    const struct {
        // Each row holds a function rather than a finished string, since the number and types of
        // the Format arguments differ from row to row.
        CString (*make)();
        const char16_t* expected;
    } cases[] = {
        {[] {
             CString s;
             s.Format(u"%d", 0);
             return s;
         },
         u"0"},
        {[] {
             CString s;
             s.Format(u"%d", -17000);
             return s;
         },
         u"-17000"},
        {[] {
             CString s;
             s.Format(u"%d", INT32_MIN);
             return s;
         },
         u"-2147483648"},
        {[] {
             CString s;
             s.Format(u"%i|%u", 42, 4294967295u);
             return s;
         },
         u"42|4294967295"},
        {[] {
             CString s;
             // The precision sets the least number of digits, so 26, which is 1A in hex, gets six
             // zeros in front.
             s.Format(u"%0.8X", 26);
             return s;
         },
         u"0000001A"},
        {[] {
             CString s;
             // Hex output shows the bits of a negative number as unsigned, so -1 gives eight F
             // digits without a sign.
             s.Format(u"%0.8X", -1);
             return s;
         },
         u"FFFFFFFF"},
        {[] {
             CString s;
             s.Format(u"%0.8X", 0);
             return s;
         },
         u"00000000"},
        {[] {
             CString s;
             s.Format(u"%x", 255);
             return s;
         },
         u"ff"},
        {[] {
             CString s;
             s.Format(u"%08X|%-4d|%4d|%05d", 26, 7, 7, -42);
             return s;
         },
         u"0000001A|7   |   7|-0042"},
        {[] {
             CString s;
             s.Format(u"%s", u"Gr\u00fc\u00dfe \U0001F600");
             return s;
         },
         u"Gr\u00fc\u00dfe \U0001F600"},
        {[] {
             CString s;
             s.Format(u"PARAM:%s  VAL:%s", u"stra", u"");
             return s;
         },
         u"PARAM:stra  VAL:"},
        {[] {
             CString s;
             // A null text prints as nothing, a width pads on the left or, with a minus, on the
             // right, and a precision cuts "xyz" to "xy".
             s.Format(u"%s|%5s|%-3s|%.2s", static_cast<const char16_t*>(nullptr), u"ab", u"c",
                      u"xyz");
             return s;
         },
         u"|   ab|c  |xy"},
        {[] {
             CString s;
             s.Format(u"%s\rError: %0.8X", u"Success", 26);
             return s;
         },
         u"Success\rError: 0000001A"},
        {[] {
             CString s;
             // A doubled percent gives one, while an unknown conversion and a lone percent at the
             // end are copied as they stand.
             s.Format(u"100%% %q %");
             return s;
         },
         u"100% %q %"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.make(), c.expected);
    }
}

TEST(CStringFormat, ReplacesTheWholeText) {
    CString s(u"old text");
    s.Format(u"%d", 5);
    EXPECT_EQ(s, u"5");
}

TEST(CString, ConstructsFromNullAndFromALength) {
    EXPECT_TRUE(CString(static_cast<const char16_t*>(nullptr)).IsEmpty());
    EXPECT_EQ(CString(u"abcdef", 3), u"abc");
    EXPECT_TRUE(CString(u"abc", 0).IsEmpty());
    CString s(u"abc");
    // The source points into the string's own text, so assignment must not release or overwrite
    // that text before it has been copied.
    s = s.GetString() + 1;
    EXPECT_EQ(s, u"bc");
    s = static_cast<const char16_t*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, SlicesClampToTheText) {
    const CString s(u"bucket/key");
    EXPECT_EQ(s.Left(6), u"bucket");
    EXPECT_EQ(s.Left(99), u"bucket/key");
    EXPECT_EQ(s.Left(-1), u"");
    EXPECT_EQ(s.Mid(7), u"key");
    EXPECT_EQ(s.Mid(99), u"");
    // A negative start becomes 0 without shortening the count, so two units are still taken. A
    // negative count gives an empty text.
    EXPECT_EQ(s.Mid(-3, 2), u"bu");
    EXPECT_EQ(s.Mid(6, 99), u"/key");
    EXPECT_EQ(s.Mid(2, -1), u"");
    EXPECT_EQ(s.GetAt(0), u'b');
    EXPECT_EQ(s[9], u'y');
    // The text has ten units, so index 10 is just past the end and, like -1, reads as a zero unit.
    EXPECT_EQ(s.GetAt(10), u'\0');
    EXPECT_EQ(s.GetAt(-1), u'\0');
}

TEST(CString, FindsCharactersAndTexts) {
    const CString s(u"a/b/c");
    EXPECT_EQ(s.Find(u'/'), 1);
    // The search starts at the given index, but the result still counts from the start of the
    // text. Nothing found is -1.
    EXPECT_EQ(s.Find(u'/', 2), 3);
    EXPECT_EQ(s.Find(u'/', 4), -1);
    EXPECT_EQ(s.Find(u'x'), -1);
    EXPECT_EQ(s.Find(u"b/c"), 2);
    EXPECT_EQ(s.Find(u"b", 3), -1);
    EXPECT_EQ(s.ReverseFind(u'/'), 3);
    EXPECT_EQ(s.ReverseFind(u'x'), -1);
    EXPECT_EQ(CString().Find(u'a'), -1);
}

TEST(CString, LowersAsciiLettersOnly) {
    CString s(u"Keys \u00c4\u00e4 IsTruncated");
    EXPECT_EQ(s.MakeLower(), u"keys \u00c4\u00e4 istruncated");
}

TEST(CString, JoinsAndCompares) {
    CString s(u"bucket");
    s += u'\n';
    s += CString(u"other");
    s += u"\n";
    EXPECT_EQ(s, u"bucket\nother\n");
    EXPECT_EQ(CString(u"a") + u"b", u"ab");
    EXPECT_EQ(u"a" + CString(u"b"), CString(u"ab"));
    EXPECT_TRUE(CString(u"a") != u"b");
    EXPECT_TRUE(u"a" == CString(u"a"));
    // The length is 6 for "bucket", 5 for "other" and one for each of the two line feeds.
    EXPECT_EQ(s.GetLength(), 13);
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
