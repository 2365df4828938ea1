/*
 * Compares encoder output with exact expected strings, first for single texts, then for whole
 * query strings, and last for the SDK's own path encoder.
 */
#include "sdk/src/uri_encoding.h"

#include <aws/core/http/URI.h>
#include <gtest/gtest.h>

namespace {

using Aws::Internal::CanonicalQueryString;
using Aws::Internal::UriEncode;

TEST(UriEncode, KeepsOnlyUnreservedCharactersAndOptionallyTheSlash) {
    struct Case {
        const char* text;
        bool keepSlash;
        const char* encoded;
    };
    // Encoding works on bytes, so the two bytes C3 A9 become two escapes. A percent sign in the
    // input is never taken as an existing escape, so %2B becomes %252B. The flag changes the slash
    // alone.
    const Case cases[] = {
        {"AZaz09-_.~", false, "AZaz09-_.~"},
        {"a b+c=d&e/f", false, "a%20b%2Bc%3Dd%26e%2Ff"},
        {"a b+c=d&e/f", true, "a%20b%2Bc%3Dd%26e/f"},
        {"100%", true, "100%25"},
        {"%2B", true, "%252B"},
        {"$*'()!", true, "%24%2A%27%28%29%21"},
        {"\xC3\xA9", true, "%C3%A9"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UriEncode(c.text, c.keepSlash), c.encoded) << c.text;
    }
}

TEST(CanonicalQueryString, EncodesAndSortsByName) {
    EXPECT_EQ(CanonicalQueryString({{"prefix", "J"}, {"max-keys", "2"}}), "max-keys=2&prefix=J");
    EXPECT_EQ(CanonicalQueryString({{"continuation-token", "a+b/c="}, {"list-type", "2"}}),
              "continuation-token=a%2Bb%2Fc%3D&list-type=2");
    // A name with an empty value still gets its equals sign.
    EXPECT_EQ(CanonicalQueryString({{"lifecycle", ""}}), "lifecycle=");
    EXPECT_EQ(CanonicalQueryString({}), "");
}

TEST(URLEncodePathRFC3986, IsTheKeyEncodingThatKeepsTheSlash) {
    EXPECT_EQ(Aws::Http::URI::URLEncodePathRFC3986("a b+c/d~e"), "a%20b%2Bc/d~e");
}

}  // namespace
