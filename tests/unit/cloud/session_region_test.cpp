/*
 * Checks three rules that decide which cloud region is used: reading it from the options text,
 * judging whether its form is allowed, and deriving the region kept for an account. Each test is a
 * table of inputs and expected results, run through one function and compared as UTF-16 text. The
 * tests share no state, so a rule can be changed together with its own table.
 */
#include "cloud/session_region.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct OptionsRow {
    const char16_t* options;  // null: no options text
    std::u16string region;
};

class SessionRegionTest : public ::testing::TestWithParam<OptionsRow> {};

TEST_P(SessionRegionTest, TakesTheRegionOfTheFirstItem) {
    const OptionsRow& row = GetParam();
    const CString options(row.options);
    // Null options and empty options are separate inputs: CString turns a null text into an empty
    // string, so the null row has to pass a null pointer instead. Both must give us-east-1.
    const CString region = SessionRegionFromOptions(row.options ? &options : nullptr);
    EXPECT_EQ(std::u16string(region.GetString()), row.region);
}

// Only the first item, up to the semicolon, counts, so "tag=x;region=eu-west-1" gives the default.
// The key ignores case but not spaces: "region " does not match. The value keeps its case and
// spaces and ends at a second equals sign. A matching key without a value gives an empty region,
// not the default.
INSTANTIATE_TEST_SUITE_P(Options, SessionRegionTest,
                         ::testing::Values(OptionsRow{nullptr, u"us-east-1"},
                                           OptionsRow{u"", u"us-east-1"},
                                           OptionsRow{u"region=eu-west-1", u"eu-west-1"},
                                           OptionsRow{u"REGION=eu-west-1", u"eu-west-1"},
                                           OptionsRow{u"Region=eu-west-1", u"eu-west-1"},
                                           OptionsRow{u"region=EU-WEST-1", u"EU-WEST-1"},
                                           OptionsRow{u"region=eu-west-1;tag=x", u"eu-west-1"},
                                           OptionsRow{u"tag=x;region=eu-west-1", u"us-east-1"},
                                           OptionsRow{u"region=eu-west-1=x", u"eu-west-1"},
                                           OptionsRow{u"region", u""}, OptionsRow{u"region=", u""},
                                           OptionsRow{u"region = eu-west-1", u"us-east-1"},
                                           OptionsRow{u" region=eu-west-1", u"us-east-1"},
                                           OptionsRow{u"region= eu-west-1 ", u" eu-west-1 "},
                                           OptionsRow{u";region=eu-west-1", u"us-east-1"},
                                           OptionsRow{u"tag=x", u"us-east-1"}));

TEST(RegionCheck, OnlyLettersDigitsAndHyphensUpToThirtyTwo) {
    // Empty text is valid, and the length limit is inclusive: 32 letters pass and 33 fail. The
    // accented e and the full-width w show that only ASCII letters count.
    const struct {
        std::u16string region;
        bool valid;
    } rows[] = {
        {u"", true},
        {u"us-east-1", true},
        {u"EU-WEST-1", true},
        {u"eu-north-1", true},
        {u"us-gov-west-1", true},
        {u"EU", true},
        {u"-", true},
        {std::u16string(32, u'a'), true},
        {std::u16string(33, u'a'), false},
        {u"x@127.0.0.1:9/#", false},
        {u"eu-west-1@host", false},
        {u"eu/west", false},
        {u"host:443", false},
        {u"eu#1", false},
        {u"eu west 1", false},
        {u" eu-west-1", false},
        {u"eu-west-1 ", false},
        {u"eu_west_1", false},
        {u"eu.west.1", false},
        {u"eu-west-1\r\nX: y", false},
        {u"eu-w\u00e9st-1", false},
        {u"eu-\uff57est-1", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(IsValidRegion(CString(row.region.c_str())), row.valid)
            << std::string(row.region.begin(), row.region.end());
    }
}

TEST(AccountRegion, ChinaAndGovCloudKeepTheirOwnOthersTakeTheDefault) {
    // The hyphen belongs to the prefix, so "cn", "us-gov" and "us-govx-1" all give an empty
    // account region. The match ignores case, yet the result keeps the spelling it was given.
    const struct {
        std::u16string session;
        std::u16string account;
    } rows[] = {
        {u"cn-north-1", u"cn-north-1"},
        {u"cn-northwest-1", u"cn-northwest-1"},
        {u"CN-North-1", u"CN-North-1"},
        {u"us-gov-west-1", u"us-gov-west-1"},
        {u"US-GOV-EAST-1", u"US-GOV-EAST-1"},
        {u"us-east-1", u""},
        {u"eu-west-1", u""},
        {u"", u""},
        {u"cn", u""},
        {u"us-gov", u""},
        {u"us-govx-1", u""},
        {u"xcn-north-1", u""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(std::u16string(AccountRegion(CString(row.session.c_str())).GetString()),
                  row.account)
            << std::string(row.session.begin(), row.session.end());
    }
}

}  // namespace
