#include "cloud/download.h"

#include <aws/transfer/TransferManager.h>

#include "cloud/download_file.h"
#include "cloud/operation_frame.h"

namespace {

constexpr const char16_t* kSaveFailed =
    u"Failed to save the file. Check the file path and try again.";

bool SaveFailed() {
    SetPluginError(kErrorCloudService, kSaveFailed);
    return false;
}

}  // namespace

bool DownloadObject(const Aws::S3::S3Client& client, const CString& folder, const CString& object,
                    const CString& path) {
    // A FIFO would block the open for ever, a device would never end: nothing is sent for them.
    if (IsRefusedDownloadTarget(path)) {
        return SaveFailed();
    }
    // The file is made only when the service's answer succeeds, so a path it cannot take still
    // gets the service's own message for a missing object.
    DownloadFile file(path);
    const Aws::Transfer::TransferManager transfers(client);
    const auto outcome = transfers.DownloadFile(ToSdkText(folder), ToSdkText(object),
                                                [&file] { return file.Open(); });
    if (file.Failed()) {
        return SaveFailed();
    }
    if (!SucceededOrRecordError(outcome)) {
        return false;
    }
    if (!file.Commit(outcome.GetResult().GetBytesTotalSize())) {
        return SaveFailed();
    }
    return true;
}
