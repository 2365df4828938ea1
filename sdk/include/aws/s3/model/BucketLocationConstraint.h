#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace S3 {
namespace Model {

// The region a new bucket is made in. The enum names the known regions; any other region
// name still has a value, handed out by the mapper, so it can be sent.
enum class BucketLocationConstraint {
    NOT_SET = 0,
    EU,
    eu_west_1,
    us_west_1,
    us_west_2,
    ap_south_1,
    ap_southeast_1,
    ap_southeast_2,
    ap_northeast_1,
    ap_northeast_2,
    sa_east_1,
    cn_north_1,
    eu_central_1,
    eu_west_3,
    eu_west_2,
    ca_central_1,
    us_gov_west_1,
    us_east_1,
    us_east_2,
    cn_northwest_1,
    af_south_1,
    ap_east_1,
    ap_northeast_3,
    ap_south_2,
    ap_southeast_3,
    ap_southeast_4,
    eu_central_2,
    eu_north_1,
    eu_south_1,
    eu_south_2,
    il_central_1,
    me_central_1,
    me_south_1,
    us_gov_east_1
};

namespace BucketLocationConstraintMapper {

// The value of a region name ("eu-west-1", "EU"); a name outside the enum gets a value of its
// own that GetNameForBucketLocationConstraint turns back into the name. The empty name is
// NOT_SET. Safe to call from several threads.
BucketLocationConstraint GetBucketLocationConstraintForName(const Aws::String& name);
// The region name; the empty text for NOT_SET and for a value no name was given for.
Aws::String GetNameForBucketLocationConstraint(BucketLocationConstraint value);

}  // namespace BucketLocationConstraintMapper
}  // namespace Model
}  // namespace S3
}  // namespace Aws
