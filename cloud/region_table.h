// The location constraint of a new bucket, chosen from the session region.
#pragma once

#include <aws/s3/model/BucketLocationConstraint.h>

#include "platform/cstring.h"

// A name of the table in any case gives its constraint; another text shaped like a region
// name (eu-north-1, us-gov-east-1) gives that name in lower case, so regions opened after the
// table was written still work; everything else gives "us-east-1".
Aws::S3::Model::BucketLocationConstraint RegionToLocationConstraint(CString region);

// The service refuses an explicit "us-east-1" constraint: such a bucket is made without one.
bool NeedsLocationConstraint(Aws::S3::Model::BucketLocationConstraint constraint);
