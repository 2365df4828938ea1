#include <aws/core/client/ClientConfiguration.h>

#include <memory>

#include "cloud/argument_text.h"
#include "cloud/operation_frame.h"
#include "cloud/session_region.h"
#include "cloud/vk_funcs.h"
#include "errors/plugin_error.h"
#include "platform/wide_runtime.h"

namespace {

bool IsKnownService(const CString& service) {
    return _wcsicmp(service, u"s3") == 0 || _wcsicmp(service, u"aws") == 0;
}

// One bucket listing tells whether the service takes the keys; it goes where the bucket listing
// of the session will go.
bool ServiceAcceptsKeys(const Aws::Auth::AWSCredentials& credentials, const CString& region) {
    const CString accountRegion = AccountRegion(region);
    const Aws::Client::ClientConfiguration configuration = SessionConfiguration(&accountRegion);
    Aws::S3::S3Client client(credentials, configuration,
                             Aws::Client::AWSAuthV4Signer::PayloadSigningPolicy::Never, true);
    return client.ListBuckets().IsSuccess();
}

bool SameKeys(const Aws::Auth::AWSCredentials& a, const Aws::Auth::AWSCredentials& b) {
    return a.GetAWSAccessKeyId() == b.GetAWSAccessKeyId() &&
           a.GetAWSSecretKey() == b.GetAWSSecretKey();
}

}  // namespace

// Runs outside the operation frame: the caller has cleared the last error, and a refused
// test reports a fixed text rather than the service's message. A call that fails in any way
// signs the session out, so nothing runs on keys or a region the caller meant to replace.
bool VKFuncs::UseCredentials(const CString* service, const CString* user, const CString* password,
                             const CString* optParams) {
    m_authenticated = 0;
    if (IsMissingOrEmpty(service) || IsMissingOrEmpty(user) || IsMissingOrEmpty(password)) {
        SetPluginError(kErrorInvalidParameterValue,
                       u"Service, username, or password cannot be empty.");
        return false;
    }
    if (!IsKnownService(*service)) {
        SetPluginError(kErrorCloudService, u"Invalid service module specified");
        return false;
    }
    const CString region = SessionRegionFromOptions(optParams);
    if (!IsValidRegion(region)) {
        SetPluginError(kErrorInvalidParameterValue, kRegionInvalid);
        return false;
    }
    Aws::Auth::AWSCredentials candidate(ToSdkText(*user), ToSdkText(*password), "");
    if (!ServiceAcceptsKeys(candidate, region)) {
        SetPluginError(kErrorCloudService, u"Failed to authenticate.");
        return false;
    }
    // One account never reads the listing another one fetched.
    if (!SameKeys(candidate, m_credentials)) {
        ClearListing();
    }
    m_pRegion = std::make_unique<CString>(region);
    m_authenticated = 1;
    m_credentials = candidate;
    return true;
}
