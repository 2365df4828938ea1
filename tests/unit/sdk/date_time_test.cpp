#include <aws/core/utils/DateTime.h>
#include <gtest/gtest.h>

namespace {

using Aws::Utils::DateFormat;
using Aws::Utils::DateTime;

constexpr int64_t k20091012T175030 = 1255369830000;

TEST(DateTime, ParsesTheServicesStamps) {
    struct Case {
        const char* text;
        DateFormat format;
        int64_t millis;
    };
    const Case cases[] = {
        {"2009-10-12T17:50:30.000Z", DateFormat::ISO_8601, k20091012T175030},
        {"2009-10-12T17:50:30Z", DateFormat::ISO_8601, k20091012T175030},
        {"2009-10-12T17:50:30.5Z", DateFormat::ISO_8601, k20091012T175030 + 500},
        {"2009-10-12T17:50:30.123456Z", DateFormat::ISO_8601, k20091012T175030 + 123},
        {"1970-01-01T00:00:00Z", DateFormat::ISO_8601, 0},
        {"1969-12-31T23:59:59Z", DateFormat::ISO_8601, -1000},
        {"2024-02-29T12:00:00.000Z", DateFormat::ISO_8601, 1709208000000},
        {"Mon, 12 Oct 2009 17:50:30 GMT", DateFormat::RFC822, k20091012T175030},
        {"12 Oct 2009 17:50:30 GMT", DateFormat::RFC822, k20091012T175030},
        {"Mon, 12 Oct 2009 19:50:30 +0200", DateFormat::RFC822, k20091012T175030},
        {"Fri, 24 May 2013 00:00:00 UTC", DateFormat::RFC822, 1369353600000},
        {"2009-10-12T17:50:30.000Z", DateFormat::AutoDetect, k20091012T175030},
        {"Mon, 12 Oct 2009 17:50:30 GMT", DateFormat::AutoDetect, k20091012T175030},
    };
    for (const Case& c : cases) {
        const DateTime time(c.text, c.format);
        EXPECT_TRUE(time.WasParseSuccessful()) << c.text;
        EXPECT_EQ(time.Millis(), c.millis) << c.text;
    }
}

TEST(DateTime, RejectsWhatIsNotAStamp) {
    const char* texts[] = {"",
                           "2009-10-12",
                           "2009-10-12T17:50:30",
                           "2009-10-12T17:50:30.Z",
                           "2009-13-12T17:50:30Z",
                           "2009-02-29T17:50:30Z",
                           "2009-10-12T24:00:00Z",
                           "2009-10-12T17:50:30Zjunk",
                           "Mon, 12 Foo 2009 17:50:30 GMT",
                           "Mon, 12 Oct 2009 17:50:30 XYZ",
                           "Mon, 32 Oct 2009 17:50:30 GMT"};
    for (const char* text : texts) {
        const DateTime time(text, DateFormat::AutoDetect);
        EXPECT_FALSE(time.WasParseSuccessful()) << text;
    }
    EXPECT_FALSE(
        DateTime(static_cast<const char*>(nullptr), DateFormat::ISO_8601).WasParseSuccessful());
}

TEST(DateTime, GmtStrings) {
    const DateTime time(k20091012T175030 + 999);
    EXPECT_EQ(time.ToGmtString(DateFormat::ISO_8601), "2009-10-12T17:50:30Z");
    EXPECT_EQ(time.ToGmtString(DateFormat::RFC822), "Mon, 12 Oct 2009 17:50:30 GMT");
    EXPECT_EQ(time.ToGmtString("%Y%m%dT%H%M%SZ"), "20091012T175030Z");
    EXPECT_EQ(DateTime(-1).ToGmtString(DateFormat::ISO_8601), "1969-12-31T23:59:59Z");
}

TEST(DateTime, NowIsAfterThePublishedExampleAndDifferencesAreMillis) {
    const DateTime example("Fri, 24 May 2013 00:00:00 GMT", DateFormat::RFC822);
    EXPECT_LT(example, DateTime::Now());
    EXPECT_EQ((DateTime(5000) - DateTime(1500)).count(), 3500);
}

}  // namespace
