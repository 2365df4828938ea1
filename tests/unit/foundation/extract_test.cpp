/*
 * Checks picking one item by its zero-based index from text split at a separator. The return value
 * tells a missing item from an empty one, as both leave the output empty.
 */
#include "platform/extract.h"

#include <gtest/gtest.h>

namespace {

struct ExtractCase {
    const char16_t* full;
    int index;
    char16_t separator;
    BOOL found;
    const char16_t* item;
};

TEST(AfxExtractSubString, FollowsTheItemRules) {
    // One separator always makes two items, so "region=" has an empty item 1 while "region" has
    // none. Empty text still has an empty item 0, but null text has no items.
    const ExtractCase cases[] = {
        {u"region=eu-west-1;tag=x", 0, u';', TRUE, u"region=eu-west-1"},
        {u"region=eu-west-1;tag=x", 1, u';', TRUE, u"tag=x"},
        {u"region=eu-west-1;tag=x", 2, u';', FALSE, u""},
        {u"region", 0, u'=', TRUE, u"region"},
        {u"region", 1, u'=', FALSE, u""},
        {u"region=", 1, u'=', TRUE, u""},
        {u"region=eu-west-1=x", 1, u'=', TRUE, u"eu-west-1"},
        {u"region = eu-west-1", 0, u'=', TRUE, u"region "},
        {u";a", 0, u';', TRUE, u""},
        {u"a;;b", 1, u';', TRUE, u""},
        {u"a;;b", 2, u';', TRUE, u"b"},
        {u"", 0, u';', TRUE, u""},
        {u"", 1, u';', FALSE, u""},
        {u"a\nb", 1, u'\n', TRUE, u"b"},
        {u"a;b", -1, u';', FALSE, u""},
        {nullptr, 0, u';', FALSE, u""},
    };
    for (const ExtractCase& c : cases) {
        // The old text proves that a call that finds nothing also clears the output.
        CString item(u"left over");
        EXPECT_EQ(AfxExtractSubString(item, c.full, c.index, c.separator), c.found)
            << "index " << c.index;
        EXPECT_EQ(item, c.item) << "index " << c.index;
    }
}

TEST(AfxExtractSubString, SeparatesAtLineFeedsByDefault) {
    CString item;
    EXPECT_EQ(AfxExtractSubString(item, u"first\nsecond", 1), TRUE);
    EXPECT_EQ(item, u"second");
}

}  // namespace
