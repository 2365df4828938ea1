/*
 * Lists, creates and deletes buckets, which callers know as folders. Each method first passes the
 * operation frame, which can refuse the call before anything is sent. It then sends one request
 * through a client made for that call, and a failed outcome is recorded as the last error.
 * Creation alone lets the caller choose a region.
 */
#include <aws/s3/model/CreateBucketConfiguration.h>
#include <aws/s3/model/CreateBucketRequest.h>
#include <aws/s3/model/DeleteBucketRequest.h>

#include "cloud/argument_text.h"
#include "cloud/operation_frame.h"
#include "cloud/region_table.h"
#include "cloud/results.h"
#include "cloud/session_region.h"
#include "cloud/vk_funcs.h"

namespace {

constexpr const char16_t* kFolderNameEmpty = u"Folder name cannot be empty.";

}  // namespace

// The listing goes out under the account region of the session region; a failed listing answers
// the empty text and records the service's message.
CString VKFuncs::ListAllFolders() {
    if (!BeginOperation({})) {
        return CString(kResultError);
    }
    const auto client = NewClient(ClientRegion::kAccount);
    const auto outcome = client->ListBuckets();
    if (!SucceededOrRecordError(outcome)) {
        return CString();
    }
    // Every name ends with a newline, so "a" and "b" give "a\nb\n". An account without buckets
    // gives the empty text, as a failed listing does; the recorded error tells them apart.
    Aws::String list;
    for (const auto& bucket : outcome.GetResult().GetBuckets()) {
        list += bucket.GetName();
        list += '\n';
    }
    return FromSdkText(list);
}

bool VKFuncs::CreateFolder(const CString* name, const CString* region) {
    if (!BeginOperation({{name, kFolderNameEmpty}})) {
        return false;
    }
    // A missing or empty region means the session's own; one that is given is checked before any
    // request.
    const bool ownRegion = !IsMissingOrEmpty(region);
    if (ownRegion && !IsValidRegion(*region)) {
        SetPluginError(kErrorInvalidParameterValue, kRegionInvalid);
        return false;
    }
    // May be null when the session has no region, hence the test below. The client and the
    // location constraint must both come from this same region.
    const CString* const bucketRegion = ownRegion ? region : m_pRegion.get();
    const auto client = NewClientIn(bucketRegion);
    Aws::S3::Model::CreateBucketRequest request;
    request.SetBucket(ToSdkText(*name));
    const auto constraint = RegionToLocationConstraint(bucketRegion ? *bucketRegion : CString());
    if (NeedsLocationConstraint(constraint)) {
        Aws::S3::Model::CreateBucketConfiguration configuration;
        configuration.SetLocationConstraint(constraint);
        request.SetCreateBucketConfiguration(configuration);
    }
    return SucceededOrRecordError(client->CreateBucket(request));
}

bool VKFuncs::DeleteFolder(const CString* name) {
    const auto client = OpenOperation({{name, kFolderNameEmpty}});
    if (!client) {
        return false;
    }
    Aws::S3::Model::DeleteBucketRequest request;
    request.SetBucket(ToSdkText(*name));
    return SucceededOrRecordError(client->DeleteBucket(request));
}
