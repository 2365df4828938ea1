#include <aws/core/client/ClientConfiguration.h>

#include <memory>

#include "cloud/operation_frame.h"
#include "cloud/session_region.h"
#include "cloud/vk_funcs.h"
#include "errors/plugin_error.h"
#include "platform/wide_runtime.h"

namespace {

bool IsMissing(const CString* text) {
    return text == nullptr || text->IsEmpty();
}

bool IsKnownService(const CString& service) {
    return _wcsicmp(service, u"s3") == 0 || _wcsicmp(service, u"aws") == 0;
}

// One bucket listing under the default configuration tells whether the service takes the keys.
bool ServiceAcceptsKeys(const Aws::Auth::AWSCredentials& credentials) {
    const Aws::Client::ClientConfiguration configuration;
    Aws::S3::S3Client client(credentials, configuration,
                             Aws::Client::AWSAuthV4Signer::PayloadSigningPolicy::Never, true);
    return client.ListBuckets().IsSuccess();
}

}  // namespace

// Runs outside the operation frame: the caller has cleared the last error, and a refused
// test reports a fixed text rather than the service's message.
bool VKFuncs::UseCredentials(const CString* service, const CString* user, const CString* password,
                             const CString* optParams) {
    if (IsMissing(service) || IsMissing(user) || IsMissing(password)) {
        SetPluginError(kErrorInvalidParameterValue,
                       u"Service, username, or password cannot be empty.");
        return false;
    }
    if (!IsKnownService(*service)) {
        SetPluginError(kErrorCloudService, u"Invalid service module specified");
        return false;
    }
    Aws::Auth::AWSCredentials candidate(ToSdkText(*user), ToSdkText(*password), "");
    CString region = SessionRegionFromOptions(optParams);
    if (!ServiceAcceptsKeys(candidate)) {
        SetPluginError(kErrorCloudService, u"Failed to authenticate.");
        return false;
    }
    m_pRegion = std::make_unique<CString>(region);
    m_authenticated = 1;
    m_credentials = candidate;
    return true;
}
