/*
 * Sends an opened file through the transfer manager, then judges the result in order: a changed
 * file, a failed local read, the service's outcome.
 */
#include "cloud/upload.h"

#include <aws/transfer/TransferManager.h>

#include <cstring>

#include "cloud/operation_frame.h"
#include "cloud/sdk_text.h"
#include "errors/plugin_error.h"

namespace {

constexpr const char16_t* kFileChanged = u"The file changed during the upload.";

}  // namespace

bool UploadObject(const Aws::S3::S3Client& client, const Aws::String& bucket,
                  const Aws::String& key, const UploadSource& source, const CString& path) {
    const Aws::Transfer::TransferManager transfers(client);
    // The callback holds source by reference and makes a new stream for each range requested.
    const auto uploaded = transfers.UploadFile(
        bucket, key, source.Size(), [&source](std::uint64_t offset, std::uint64_t length) {
            return source.Section(offset, length);
        });
    if (!source.Unchanged(path)) {
        SetPluginError(kErrorCloudService, kFileChanged);
        return false;
    }
    // Tested before the service's outcome, because a body cut short by a read error could
    // otherwise be reported as a mere request failure.
    if (const int readError = source.ReadError()) {
        SetPluginError(kErrorCloudService, CString(u"The file could not be read: ") +
                                               AnsiToWide(std::strerror(readError)));
        return false;
    }
    return SucceededOrRecordError(uploaded);
}
