/*
 * Answers a named property of a fetched listing page as text. Names that concern the whole page
 * are handled first; they ignore the index and work on an empty page. For the others the index is
 * checked and the one object it selects is passed on. The result separates a plain answer, a
 * failure with its message and an unknown name, and the caller turns these into recorded errors.
 */
#include "cloud/listing_properties.h"

#include <aws/core/utils/DateTime.h>
#include <aws/s3/model/ObjectStorageClass.h>

#include <string>

#include "cloud/sdk_text.h"

using Aws::S3::Model::Object;
using Aws::S3::Model::ObjectStorageClass;

namespace {

PropertyAnswer Answer(const CString& text) {
    return PropertyAnswer{false, text, false};
}
// Here the text is the error message, which the caller records instead of returning.
PropertyAnswer Failure(const char16_t* detail) {
    return PropertyAnswer{true, CString(detail), false};
}
PropertyAnswer SdkAnswer(const Aws::String& text) {
    return Answer(FromSdkText(text));
}

// The service's own name of the class, also of one this layer does not know.
CString StorageClassText(ObjectStorageClass storageClass) {
    const Aws::String name =
        Aws::S3::Model::ObjectStorageClassMapper::GetNameForObjectStorageClass(storageClass);
    return name.empty() ? CString(u"NOT SET") : FromSdkText(name);
}

// The part of the key after its last "/": the whole key without one, empty after a final "/".
CString DisplayName(const Object& object) {
    const CString key = FromSdkText(object.GetKey());
    // ReverseFind gives -1 without a slash, so Mid starts at 0 and keeps the whole key. For
    // "a/b.txt" it gives 1, and Mid(2) leaves "b.txt".
    return key.Mid(key.ReverseFind(u'/') + 1);
}

// Compares exactly, so the name must already be in lower case.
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
        return SdkAnswer(object.GetLastModified().ToGmtString(Aws::Utils::DateFormat::ISO_8601));
    }
    if (name == u"displayname" || name == u"name") {
        return Answer(DisplayName(object));
    }
    if (name == u"isfolder") {
        const Aws::String& key = object.GetKey();
        // A key such as "a/b/" counts as a folder. The empty test comes first because back() must
        // not be called on an empty string.
        return Answer(!key.empty() && key.back() == '/' ? u"true" : u"false");
    }
    if (name == u"storageclass") {
        return Answer(StorageClassText(object.GetStorageClass()));
    }
    // A known name with an empty answer, so no error is recorded for it.
    if (name == u"link") {
        return Answer(CString());
    }
    // Reached after the index check, so on an empty page an unknown name reports the missing
    // contents instead.
    return PropertyAnswer{false, CString(), true};
}

}  // namespace

PropertyAnswer AnswerListingProperty(CString name, int32_t index, const ListingView& listing) {
    // The name is a copy, so it can be lowered here; "ETag" and "etag" are the same property.
    name.MakeLower();
    if (name == u"keys") {
        Aws::String keys;
        for (const Object& object : listing.contents) {
            keys += object.GetKey();
            // The newline follows the last key too, so their number equals the number of keys.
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
    // Tested apart from the bounds so that an empty page gets its own message.
    if (listing.contents.empty()) {
        return Failure(u"No folder contents to access.");
    }
    // Widened with its sign and compared unsigned, so a negative index is out of bounds too.
    if (static_cast<uint64_t>(static_cast<int64_t>(index)) >= listing.contents.size()) {
        return Failure(u"Index out of bounds.");
    }
    return ObjectProperty(name, listing.contents[static_cast<size_t>(index)]);
}
