// Sending an upload's file as an object: one PutObject up to the single-request limit (so the
// ETag stays the MD5 of the content), a multipart upload above it or when the service refuses
// the single request as too large.
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>
#include <aws/s3/S3Client.h>

#include "cloud/upload_source.h"
#include "platform/cstring.h"

// Records the failure and answers false. A file that changed while it was sent is a failure
// whatever the service answered, and a file that could not be read fails with the local cause.
bool UploadObject(const Aws::S3::S3Client& client, const Aws::String& bucket,
                  const Aws::String& key, const UploadSource& source, const CString& path);
