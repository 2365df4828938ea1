/*
 * Runs the steps that cloud operations share: clearing the last error, checking the session and
 * the required texts, and building a client. OpenOperation chains them, while a caller with work
 * to do between the checks and the client calls BeginOperation and NewClient itself.
 */
#include "cloud/operation_frame.h"

#include <aws/core/client/AWSClient.h>

#include "cloud/argument_text.h"
#include "cloud/session_region.h"
#include "cloud/vk_funcs.h"

Aws::Client::ClientConfiguration SessionConfiguration(const CString* region) {
    Aws::Client::ClientConfiguration configuration;
    if (!IsMissingOrEmpty(region)) {
        configuration.region = ToSdkText(*region);
    }
    return configuration;
}

bool VKFuncs::BeginOperation(std::initializer_list<RequiredText> arguments) const {
    ClearPluginError(g_pPluginError.get());
    if (m_authenticated != 1) {
        SetPluginError(kErrorCloudService, u"Invalid service module specified");
        return false;
    }
    for (const RequiredText& argument : arguments) {
        if (IsMissingOrEmpty(argument.text)) {
            SetPluginError(kErrorInvalidParameterValue, argument.detail);
            return false;
        }
    }
    return true;
}

std::unique_ptr<Aws::S3::S3Client> VKFuncs::NewClient(ClientRegion region) const {
    // A region not yet set becomes the empty text, which leaves the SDK's own default in place.
    const CString sessionRegion = m_pRegion ? *m_pRegion : CString();
    // For the account, "eu-west-1" turns into the empty text and so the default, while
    // "cn-north-1" is kept.
    if (region == ClientRegion::kAccount) {
        const CString accountRegion = AccountRegion(sessionRegion);
        return NewClientIn(&accountRegion);
    }
    return NewClientIn(&sessionRegion);
}

std::unique_ptr<Aws::S3::S3Client> VKFuncs::NewClientIn(const CString* region) const {
    const Aws::Client::ClientConfiguration configuration = SessionConfiguration(region);
    // Over HTTPS the Never policy leaves the body's hash out of the signature, so a body is not
    // read an extra time for signing. The final true selects virtual-hosted addressing, with the
    // bucket in the host name.
    return std::make_unique<Aws::S3::S3Client>(
        m_credentials, configuration, Aws::Client::AWSAuthV4Signer::PayloadSigningPolicy::Never,
        true);
}

std::unique_ptr<Aws::S3::S3Client> VKFuncs::OpenOperation(
    std::initializer_list<RequiredText> arguments) const {
    if (!BeginOperation(arguments)) {
        return nullptr;
    }
    return NewClient(ClientRegion::kSession);
}
