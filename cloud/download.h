// A download into a local file, after the operation frame and the argument checks.
#pragma once

#include <aws/s3/S3Client.h>

#include "platform/cstring.h"

// Records any failure: the service's message for a failed request, "Failed to save the file..."
// for every local one (never retried). An existing target is replaced only by the whole object.
bool DownloadObject(const Aws::S3::S3Client& client, const CString& folder, const CString& object,
                    const CString& path);
