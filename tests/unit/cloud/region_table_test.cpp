/*
 * Checks how a region text is turned into the bucket location constraint. One parameterized test
 * is run over three groups of rows: the known names, other names shaped like a region, and texts
 * that fall back to us-east-1. Two further tests cover when a constraint has to be sent and which
 * values must never come out. Unlike the session's region, the text is matched without regard to
 * case.
 */
#include "cloud/region_table.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"

namespace {

using Aws::S3::Model::BucketLocationConstraint;
using Aws::S3::Model::BucketLocationConstraintMapper::GetNameForBucketLocationConstraint;

// Compares by name, not by enum value, so a row can also expect a region such as "mx-central-12"
// that has no enumerator of its own.
std::string ConstraintFor(const std::u16string& region) {
    return GetNameForBucketLocationConstraint(RegionToLocationConstraint(CString(region.c_str())));
}

struct RegionRow {
    std::u16string region;
    std::string constraint;
};

class RegionTableTest : public ::testing::TestWithParam<RegionRow> {};

TEST_P(RegionTableTest, GivesTheConstraint) {
    EXPECT_EQ(ConstraintFor(GetParam().region), GetParam().constraint);
}

// The eighteen names of the table, each also in capitals.
const char16_t* const kTableNames[] = {
    u"eu-west-1",      u"us-west-1",      u"us-west-2",      u"ap-south-1",   u"ap-southeast-1",
    u"ap-southeast-2", u"ap-northeast-1", u"ap-northeast-2", u"sa-east-1",    u"cn-north-1",
    u"eu-central-1",   u"eu-west-3",      u"eu-west-2",      u"ca-central-1", u"us-gov-west-1",
    u"us-east-1",      u"us-east-2",      u"cn-northwest-1",
};

// Makes two rows from each name, 36 in all, both expecting the lower-case constraint: "eu-west-1"
// and "EU-WEST-1" each give "eu-west-1".
std::vector<RegionRow> TableRows() {
    std::vector<RegionRow> rows;
    for (const char16_t* name : kTableNames) {
        const std::string lower = WideToAnsi(name);
        std::u16string upper(name);
        for (char16_t& c : upper) {
            // Shifts only the letters a to z, leaving digits and hyphens alone. The cast is there
            // because the arithmetic is done in int.
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        }
        rows.push_back({name, lower});
        rows.push_back({upper, lower});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(TableNames, RegionTableTest, ::testing::ValuesIn(TableRows()));

// Regions opened after the table was written still get their own constraint.
INSTANTIATE_TEST_SUITE_P(RegionShapedNames, RegionTableTest,
                         ::testing::Values(RegionRow{u"eu-north-1", "eu-north-1"},
                                           RegionRow{u"EU-NORTH-1", "eu-north-1"},
                                           RegionRow{u"ap-east-1", "ap-east-1"},
                                           RegionRow{u"us-gov-east-1", "us-gov-east-1"},
                                           RegionRow{u"Mx-Central-12", "mx-central-12"}));

// Everything else, "EU" and the empty text included, falls back to the default region.
INSTANTIATE_TEST_SUITE_P(
    Fallback, RegionTableTest,
    ::testing::Values(RegionRow{u"", "us-east-1"}, RegionRow{u"EU", "us-east-1"},
                      RegionRow{u"eu", "us-east-1"}, RegionRow{u"eu-west-1 ", "us-east-1"},
                      RegionRow{u" eu-west-1", "us-east-1"}, RegionRow{u"eu west 1", "us-east-1"},
                      RegionRow{u"eu-1", "us-east-1"}, RegionRow{u"eu-west-", "us-east-1"},
                      RegionRow{u"eu--west-1", "us-east-1"}, RegionRow{u"-eu-west-1", "us-east-1"},
                      RegionRow{u"eu-west-1a", "us-east-1"}, RegionRow{u"eu-west1-1", "us-east-1"},
                      RegionRow{u"e\u00fc-north-1", "us-east-1"}));

// S3 places a bucket in us-east-1 when the request names no location, so that region goes without
// one. "EU" and the empty text need none either, because they have already fallen back to
// us-east-1.
TEST(LocationConstraint, OnlyUsEast1GoesWithoutConfiguration) {
    EXPECT_FALSE(NeedsLocationConstraint(RegionToLocationConstraint(CString(u"us-east-1"))));
    EXPECT_FALSE(NeedsLocationConstraint(RegionToLocationConstraint(CString(u"EU"))));
    EXPECT_FALSE(NeedsLocationConstraint(RegionToLocationConstraint(CString())));
    EXPECT_TRUE(NeedsLocationConstraint(RegionToLocationConstraint(CString(u"eu-west-1"))));
    EXPECT_TRUE(NeedsLocationConstraint(RegionToLocationConstraint(CString(u"eu-north-1"))));
}

TEST(LocationConstraint, NeverProducesEuOrUnset) {
    // The enum has an EU member, so "EU" could be matched by name; it must take the fallback
    // instead. The empty text must likewise give a real region and not NOT_SET.
    for (const char16_t* region : {u"EU", u"eu", u"", u"x"}) {
        const auto constraint = RegionToLocationConstraint(CString(region));
        EXPECT_NE(constraint, BucketLocationConstraint::EU);
        EXPECT_NE(constraint, BucketLocationConstraint::NOT_SET);
    }
}

}  // namespace
