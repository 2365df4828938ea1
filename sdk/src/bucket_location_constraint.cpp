/*
 * Translates between S3 region names and the SDK's BucketLocationConstraint enum in both
 * directions. One table serves both lookups, so a listed region needs a single row to work each
 * way. A non-empty name without a row goes to a shared EnumOverflow, which hands out a number
 * outside the enum and can later give the text back. That keeps an unlisted region intact when it
 * is read from an answer and written out again.
 */
#include <aws/s3/model/BucketLocationConstraint.h>

#include "sdk/src/enum_overflow.h"

namespace Aws {
namespace S3 {
namespace Model {
namespace BucketLocationConstraintMapper {
namespace {

struct RegionName {
    BucketLocationConstraint value;
    const char* name;
};

// "EU" and "eu-west-1" are separate rows with separate values, so each comes back with its own
// spelling. Both lookups scan from the top and stop at the first match, so values and names must
// stay unique.
constexpr RegionName kRegionNames[] = {
    {BucketLocationConstraint::EU, "EU"},
    {BucketLocationConstraint::eu_west_1, "eu-west-1"},
    {BucketLocationConstraint::us_west_1, "us-west-1"},
    {BucketLocationConstraint::us_west_2, "us-west-2"},
    {BucketLocationConstraint::ap_south_1, "ap-south-1"},
    {BucketLocationConstraint::ap_southeast_1, "ap-southeast-1"},
    {BucketLocationConstraint::ap_southeast_2, "ap-southeast-2"},
    {BucketLocationConstraint::ap_northeast_1, "ap-northeast-1"},
    {BucketLocationConstraint::ap_northeast_2, "ap-northeast-2"},
    {BucketLocationConstraint::sa_east_1, "sa-east-1"},
    {BucketLocationConstraint::cn_north_1, "cn-north-1"},
    {BucketLocationConstraint::eu_central_1, "eu-central-1"},
    {BucketLocationConstraint::eu_west_3, "eu-west-3"},
    {BucketLocationConstraint::eu_west_2, "eu-west-2"},
    {BucketLocationConstraint::ca_central_1, "ca-central-1"},
    {BucketLocationConstraint::us_gov_west_1, "us-gov-west-1"},
    {BucketLocationConstraint::us_east_1, "us-east-1"},
    {BucketLocationConstraint::us_east_2, "us-east-2"},
    {BucketLocationConstraint::cn_northwest_1, "cn-northwest-1"},
    {BucketLocationConstraint::af_south_1, "af-south-1"},
    {BucketLocationConstraint::ap_east_1, "ap-east-1"},
    {BucketLocationConstraint::ap_northeast_3, "ap-northeast-3"},
    {BucketLocationConstraint::ap_south_2, "ap-south-2"},
    {BucketLocationConstraint::ap_southeast_3, "ap-southeast-3"},
    {BucketLocationConstraint::ap_southeast_4, "ap-southeast-4"},
    {BucketLocationConstraint::eu_central_2, "eu-central-2"},
    {BucketLocationConstraint::eu_north_1, "eu-north-1"},
    {BucketLocationConstraint::eu_south_1, "eu-south-1"},
    {BucketLocationConstraint::eu_south_2, "eu-south-2"},
    {BucketLocationConstraint::il_central_1, "il-central-1"},
    {BucketLocationConstraint::me_central_1, "me-central-1"},
    {BucketLocationConstraint::me_south_1, "me-south-1"},
    {BucketLocationConstraint::us_gov_east_1, "us-gov-east-1"},
};

// Region names outside the enum, such as a gateway's own zone group.
Aws::Internal::EnumOverflow& Overflow() {
    // Both directions must share this one instance, or a number given out by one would mean
    // nothing to the other. C++ makes its first construction thread-safe.
    static Aws::Internal::EnumOverflow names;
    return names;
}

}  // namespace

BucketLocationConstraint GetBucketLocationConstraintForName(const Aws::String& name) {
    if (name.empty()) return BucketLocationConstraint::NOT_SET;
    for (const RegionName& row : kRegionNames) {
        if (name == row.name) return row.value;
    }
    // The comparison above is case-sensitive, so "EU-WEST-1" also lands here and gets an overflow
    // value.
    return static_cast<BucketLocationConstraint>(Overflow().ValueFor(name));
}

Aws::String GetNameForBucketLocationConstraint(BucketLocationConstraint value) {
    for (const RegionName& row : kRegionNames) {
        if (value == row.value) return row.name;
    }
    // A value below 1000 that has no row yields the empty text.
    return Overflow().NameFor(static_cast<int>(value));
}

}  // namespace BucketLocationConstraintMapper
}  // namespace Model
}  // namespace S3
}  // namespace Aws
