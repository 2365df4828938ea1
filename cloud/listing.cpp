/*
 * Fetches one page of a bucket's contents and answers questions about it from memory. A successful
 * fetch replaces the stored objects, the truncation flag and the token together, while a failed
 * one leaves the previous page in place. Property calls read that state without a new request.
 * UseCredentials clears it when the keys change.
 */
#include <aws/s3/model/ListObjectsV2Request.h>

#include "cloud/argument_text.h"
#include "cloud/listing_properties.h"
#include "cloud/max_keys.h"
#include "cloud/operation_frame.h"
#include "cloud/results.h"
#include "cloud/vk_funcs.h"

bool VKFuncs::FetchFolderContents(const CString* folder, const CString* prefix,
                                  const CString* delimiter, const CString* maxKeys,
                                  const CString* continuationToken) {
    if (!BeginOperation({{folder, u"Folder ID cannot be empty."}})) {
        return false;
    }
    // No value means the text was not acceptable, and the call ends before a request is made.
    const std::optional<int> pageSize = MaxKeysFromText(maxKeys);
    if (!pageSize) {
        SetPluginError(kErrorInvalidParameterValue, kMaxKeysInvalid);
        return false;
    }
    const auto client = NewClient(ClientRegion::kSession);
    Aws::S3::Model::ListObjectsV2Request request;
    request.SetBucket(ToSdkText(*folder));
    if (!IsMissingOrEmpty(prefix)) {
        request.SetPrefix(ToSdkText(*prefix));
    }
    if (!IsMissingOrEmpty(delimiter)) {
        request.SetDelimiter(ToSdkText(*delimiter));
    }
    request.SetMaxKeys(*pageSize);
    if (continuationToken != nullptr) {
        request.SetContinuationToken(ToSdkText(*continuationToken));
    }
    auto outcome = client->ListObjectsV2(request);
    if (!SucceededOrRecordError(outcome)) {
        return false;
    }
    auto result = outcome.GetResultWithOwnership();
    m_contents = result.GetContents();
    m_isTruncated = result.GetIsTruncated();
    // Kept just for a truncated page, so the last page never offers a token.
    m_nextContinuationToken = m_isTruncated ? result.GetNextContinuationToken() : Aws::String();
    return true;
}

CString VKFuncs::GetPropertyForFolderContent(const CString* propertyName, int32_t index) {
    if (!BeginOperation({{propertyName, u"Property name cannot be empty."}})) {
        return CString(kResultError);
    }
    const PropertyAnswer answer = AnswerListingProperty(
        *propertyName, index, ListingView{m_contents, m_isTruncated, m_nextContinuationToken});
    // A failure records its text as the error and answers the error marker. An unknown name also
    // records an error, but answers the empty text.
    if (answer.failed) {
        SetPluginError(kErrorCloudService, answer.text);
        return CString(kResultError);
    }
    if (answer.unknownName) {
        SetPluginError(kErrorInvalidParameterValue, u"Unknown property name.");
    }
    return answer.text;
}

// Resets all three members, since a leftover flag or token would describe a page that is gone.
void VKFuncs::ClearListing() {
    m_contents.clear();
    m_isTruncated = false;
    m_nextContinuationToken.clear();
}
