#include <aws/s3/model/ListObjectsV2Request.h>

#include "cloud/listing_properties.h"
#include "cloud/operation_frame.h"
#include "cloud/results.h"
#include "cloud/vk_funcs.h"
#include "platform/wide_runtime.h"

namespace {

constexpr int kDefaultMaxKeys = 1000;

bool IsGiven(const CString* text) {
    return text != nullptr && !text->IsEmpty();
}

}  // namespace

bool VKFuncs::FetchFolderContents(const CString* folder, const CString* prefix,
                                  const CString* delimiter, const CString* maxKeys,
                                  const CString* continuationToken) {
    const auto client = OpenOperation({{folder, u"Folder ID cannot be empty."}});
    if (!client) {
        return false;
    }
    Aws::S3::Model::ListObjectsV2Request request;
    request.SetBucket(ToSdkText(*folder));
    if (IsGiven(prefix)) {
        request.SetPrefix(ToSdkText(*prefix));
    }
    if (IsGiven(delimiter)) {
        request.SetDelimiter(ToSdkText(*delimiter));
    }
    request.SetMaxKeys(IsGiven(maxKeys) ? _wtoi(*maxKeys) : kDefaultMaxKeys);
    if (continuationToken != nullptr) {
        request.SetContinuationToken(ToSdkText(*continuationToken));
    }
    auto outcome = client->ListObjectsV2(request);
    if (!Succeeded(outcome)) {
        return false;
    }
    auto result = outcome.GetResultWithOwnership();
    m_contents = result.GetContents();
    m_isTruncated = result.GetIsTruncated();
    m_nextContinuationToken = m_isTruncated ? result.GetNextContinuationToken() : Aws::String();
    return true;
}

CString VKFuncs::GetPropertyForFolderContent(const CString* propertyName, int32_t index) {
    if (!BeginOperation({{propertyName, u"Property name cannot be empty."}})) {
        return CString(kResultError);
    }
    const PropertyAnswer answer = AnswerListingProperty(
        *propertyName, index, ListingView{m_contents, m_isTruncated, m_nextContinuationToken});
    if (answer.failed) {
        SetPluginError(kErrorCloudService, answer.text);
        return CString(kResultError);
    }
    return answer.text;
}
