#include <aws/s3/model/PutObjectRequest.h>

#include "cloud/download.h"
#include "cloud/local_files.h"
#include "cloud/operation_frame.h"
#include "cloud/vk_funcs.h"

namespace {

constexpr const char16_t* kFolderIdBlank = u"Folder ID is blank or invalid.";
constexpr const char16_t* kObjectIdBlank = u"Object ID is blank or invalid.";
constexpr const char16_t* kNoFilePath = u"No file path specified.";
constexpr const char16_t* kFileNotFound = u"File not found. Check the file path and try again.";

bool FileNotFound() {
    SetPluginError(kErrorCloudService, kFileNotFound);
    return false;
}

// Sends the file as the object's body; the body stream is released, and the file closed,
// before this returns.
bool Upload(Aws::S3::S3Client& client, const CString& folder, const CString& object,
            const CString& path) {
    const auto body = OpenUploadBody(path);
    if (!body) {
        // An unreadable file must never become an empty object.
        return FileNotFound();
    }
    Aws::S3::Model::PutObjectRequest request;
    request.SetBucket(ToSdkText(folder));
    request.SetKey(ToSdkText(object));
    request.SetBody(body);
    return Succeeded(client.PutObject(request));
}

}  // namespace

bool VKFuncs::GetObject(const CString* folder, const CString* object, const CString* filePath) {
    const auto client = OpenOperation(
        {{folder, kFolderIdBlank}, {object, kObjectIdBlank}, {filePath, kNoFilePath}});
    if (!client) {
        return false;
    }
    return DownloadObject(*client, *folder, *object, *filePath);
}

bool VKFuncs::PostObject(const CString* folder, const CString* object, const CString* filePath,
                         bool deleteAfterPost) {
    if (!BeginOperation(
            {{folder, kFolderIdBlank}, {object, kObjectIdBlank}, {filePath, kNoFilePath}})) {
        return false;
    }
    if (!CanUploadFrom(*filePath)) {
        return FileNotFound();
    }
    const auto client = NewClient(ClientRegion::kSession);
    if (!Upload(*client, *folder, *object, *filePath)) {
        return false;
    }
    if (!deleteAfterPost) {
        return true;
    }
    if (const char16_t* failure = RemoveUploadedFile(*filePath)) {
        SetPluginError(kErrorCloudService, failure);
        return false;
    }
    return true;
}
