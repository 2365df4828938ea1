/*
 * Maps a region text to the SDK's location constraint in two tries, first a search of the table
 * and then a test of the text's shape. A text that fails both becomes us-east-1, the one value for
 * which NeedsLocationConstraint answers false.
 */
#include "cloud/region_table.h"

#include "cloud/sdk_text.h"
#include "platform/wide_runtime.h"

using Aws::S3::Model::BucketLocationConstraint;
using Aws::S3::Model::BucketLocationConstraintMapper::GetBucketLocationConstraintForName;

namespace {

const char16_t* const kRegionTable[] = {
    u"eu-west-1",      u"us-west-1",      u"us-west-2",      u"ap-south-1",   u"ap-southeast-1",
    u"ap-southeast-2", u"ap-northeast-1", u"ap-northeast-2", u"sa-east-1",    u"cn-north-1",
    u"eu-central-1",   u"eu-west-3",      u"eu-west-2",      u"ca-central-1", u"us-gov-west-1",
    u"us-east-1",      u"us-east-2",      u"cn-northwest-1",
};

bool IsLowerLetter(char16_t c) {
    return c >= u'a' && c <= u'z';
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// At least two parts of letters, then a part of digits, joined by single hyphens.
bool HasRegionShape(const CString& lowered) {
    int letterParts = 0;
    int partStart = 0;
    const int length = lowered.GetLength();
    // The loop runs one step past the last character, so that the end of the text closes the last
    // part as a hyphen closes the others. "us-gov-east-1" gives three letter parts and then "1",
    // and passes; "us-1" gives only one letter part and fails.
    for (int i = 0; i <= length; ++i) {
        if (i < length && lowered[i] != u'-') {
            continue;
        }
        const CString part = lowered.Mid(partStart, i - partStart);
        partStart = i + 1;
        // An empty part comes from a leading, trailing or doubled hyphen, or from an empty text.
        if (part.IsEmpty()) {
            return false;
        }
        const bool last = i == length;
        for (int j = 0; j < part.GetLength(); ++j) {
            if (last ? !IsDigit(part[j]) : !IsLowerLetter(part[j])) {
                return false;
            }
        }
        if (!last) {
            ++letterParts;
        }
    }
    return letterParts >= 2;
}

}  // namespace

BucketLocationConstraint RegionToLocationConstraint(CString region) {
    for (const char16_t* name : kRegionTable) {
        if (_wcsicmp(region, name) == 0) {
            return GetBucketLocationConstraintForName(ToSdkText(CString(name)));
        }
    }
    // Lower-casing must come before the shape test, which accepts only a-z. It changes this
    // function's own copy, not the caller's text.
    region.MakeLower();
    if (HasRegionShape(region)) {
        return GetBucketLocationConstraintForName(ToSdkText(region));
    }
    return BucketLocationConstraint::us_east_1;
}

bool NeedsLocationConstraint(BucketLocationConstraint constraint) {
    return constraint != BucketLocationConstraint::us_east_1;
}
