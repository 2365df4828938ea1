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
    const CString region = SessionRegionFromOptions(row.options ? &options : nullptr);
    EXPECT_EQ(std::u16string(region.GetString()), row.region);
}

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

}  // namespace
