// The pieces of the operation frame that do not need the session object.
#pragma once

#include <aws/core/client/ClientConfiguration.h>

#include "cloud/sdk_text.h"
#include "errors/plugin_error.h"
#include "platform/cstring.h"

// The SDK's default configuration; a present, non-empty region replaces the default as stored
// (no change of case, no trimming).
Aws::Client::ClientConfiguration SessionConfiguration(const CString* region);

// Records a failed outcome with the service's message as detail; answers the success flag.
template <typename Outcome>
bool SucceededOrRecordError(const Outcome& outcome) {
    if (outcome.IsSuccess()) {
        return true;
    }
    SetPluginError(kErrorCloudService, FromSdkText(outcome.GetError().GetMessage()));
    return false;
}
