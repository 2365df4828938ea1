// The answers to property questions about a cached object listing: pure, no request.
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>
#include <aws/core/utils/memory/stl/AWSVector.h>
#include <aws/s3/model/Object.h>

#include <cstdint>

#include "platform/cstring.h"

struct ListingView {
    const Aws::Vector<Aws::S3::Model::Object>& contents;
    bool isTruncated;
    const Aws::String& nextContinuationToken;
};

struct PropertyAnswer {
    bool failed = false;  // when set, text is the detail of the failure
    CString text;
    bool unknownName = false;  // the empty answer to a name that no table holds
};

// The name is compared after lower-casing A-Z; the index matters only for per-object names.
PropertyAnswer AnswerListingProperty(CString name, int32_t index, const ListingView& listing);
