#include "cloud/listing_properties.h"

#include <aws/core/utils/DateTime.h>
#include <aws/s3/model/ObjectStorageClass.h>

#include <string>

#include "cloud/sdk_text.h"

using Aws::S3::Model::Object;
using Aws::S3::Model::ObjectStorageClass;

namespace {

PropertyAnswer Answer(const CString& text) {
    return PropertyAnswer{false, text};
}
PropertyAnswer Failure(const char16_t* detail) {
    return PropertyAnswer{true, CString(detail)};
}
PropertyAnswer SdkAnswer(const Aws::String& text) {
    return Answer(FromSdkText(text));
}

const char16_t* StorageClassText(ObjectStorageClass storageClass) {
    switch (storageClass) {
        case ObjectStorageClass::STANDARD:
            return u"STANDARD";
        case ObjectStorageClass::REDUCED_REDUNDANCY:
            return u"REDUCED_REDUNDANCY";
        case ObjectStorageClass::GLACIER:
            return u"GLACIER";
        case ObjectStorageClass::STANDARD_IA:
            return u"STANDARD_IA";
        case ObjectStorageClass::ONEZONE_IA:
            return u"ONEZONE_IA";
        default:
            return u"NOT SET";
    }
}

// The part of the key after its last "/": the whole key without one, empty after a final "/".
CString DisplayName(const Object& object) {
    const CString key = FromSdkText(object.GetKey());
    return key.Mid(key.ReverseFind(u'/') + 1);
}

PropertyAnswer ObjectProperty(const CString& name, const Object& object) {
    if (name == u"key") {
        return SdkAnswer(object.GetKey());
    }
    if (name == u"etag") {
        return SdkAnswer(object.GetETag());
    }
    if (name == u"ownername") {
        return SdkAnswer(object.GetOwner().GetDisplayName());
    }
    if (name == u"ownerid") {
        return SdkAnswer(object.GetOwner().GetID());
    }
    if (name == u"size") {
        return SdkAnswer(std::to_string(static_cast<int64_t>(object.GetSize())));
    }
    if (name == u"lastmodified") {
        return SdkAnswer(
            object.GetLastModified().ToLocalTimeString(Aws::Utils::DateFormat::ISO_8601));
    }
    if (name == u"displayname" || name == u"name") {
        return Answer(DisplayName(object));
    }
    if (name == u"isfolder") {
        return Answer(object.GetKey().find('.') == Aws::String::npos ? u"true" : u"false");
    }
    if (name == u"storageclass") {
        return Answer(StorageClassText(object.GetStorageClass()));
    }
    // "link" and every unknown name: no answer, and no failure either.
    return Answer(CString());
}

}  // namespace

PropertyAnswer AnswerListingProperty(CString name, int32_t index, const ListingView& listing) {
    name.MakeLower();
    if (name == u"keys") {
        Aws::String keys;
        for (const Object& object : listing.contents) {
            keys += object.GetKey();
            keys += '\n';
        }
        return SdkAnswer(keys);
    }
    if (name == u"count") {
        return SdkAnswer(std::to_string(listing.contents.size()));
    }
    if (name == u"istruncated") {
        return Answer(listing.isTruncated ? u"true" : u"false");
    }
    if (name == u"continuationtoken") {
        return listing.isTruncated ? SdkAnswer(listing.nextContinuationToken) : Answer(CString());
    }
    if (listing.contents.empty()) {
        return Failure(u"No folder contents to access.");
    }
    // Widened with its sign and compared unsigned, so a negative index is out of bounds too.
    if (static_cast<uint64_t>(static_cast<int64_t>(index)) >= listing.contents.size()) {
        return Failure(u"Index out of bounds.");
    }
    return ObjectProperty(name, listing.contents[static_cast<size_t>(index)]);
}
