/*
 * Moves object content between the service and local files. A download needs only the argument
 * checks and a client before it is handed on. An upload runs in a fixed order: checks, path rule,
 * opening the file, client, sending and, when asked, removal.
 */
#include "cloud/download.h"
#include "cloud/operation_frame.h"
#include "cloud/upload.h"
#include "cloud/upload_path.h"
#include "cloud/upload_source.h"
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
    // BeginOperation is used instead of OpenOperation so that a bad path or unreadable file is
    // reported before a client is built.
    if (!BeginOperation(
            {{folder, kFolderIdBlank}, {object, kObjectIdBlank}, {filePath, kNoFilePath}})) {
        return false;
    }
    if (!CanUploadFrom(*filePath)) {
        return FileNotFound();
    }
    // An unreadable file must never become an empty object.
    const auto source = UploadSource::Open(*filePath);
    if (!source) {
        return FileNotFound();
    }
    const auto client = NewClient(ClientRegion::kSession);
    if (!UploadObject(*client, ToSdkText(*folder), ToSdkText(*object), *source, *filePath)) {
        return false;
    }
    // Reached only after a successful upload, so a failed one leaves the local file in place.
    if (!deleteAfterPost) {
        return true;
    }
    // The object is already stored when the removal fails. The answer is still false, and only the
    // recorded detail tells this case from a failed upload.
    if (const char16_t* failure = RemoveUploadedFile(*filePath)) {
        SetPluginError(kErrorCloudService, failure);
        return false;
    }
    return true;
}
