/*
 * Copies and deletes single objects on the service. Both methods first go through OpenOperation,
 * which checks the session and the arguments and yields the client; then they fill one request and
 * turn its outcome into a success flag. The argument pointers may be null until that check has
 * passed, so they are dereferenced only after it.
 */
#include <aws/s3/model/CopyObjectRequest.h>
#include <aws/s3/model/DeleteObjectRequest.h>

#include "cloud/copy_source.h"
#include "cloud/operation_frame.h"
#include "cloud/vk_funcs.h"

bool VKFuncs::CopyObject(const CString* sourceFolder, const CString* sourceObject,
                         const CString* destinationFolder, const CString* destinationObject) {
    const auto client = OpenOperation({
        {sourceFolder, u"Source Folder ID is blank or invalid."},
        {sourceObject, u"Source Object ID is blank or invalid."},
        {destinationFolder, u"Destination Folder ID is blank or invalid."},
        {destinationObject, u"Destination Object ID is blank or invalid."},
    });
    // A null client means that the failure is already recorded, so returning at once keeps its
    // detail.
    if (!client) {
        return false;
    }
    // The service splits the copy source at its first slash: a folder ID holding one would name
    // another object of another folder. No folder name holds a slash.
    if (sourceFolder->Find(u'/') >= 0) {
        SetPluginError(kErrorInvalidParameterValue, u"Source Folder ID is blank or invalid.");
        return false;
    }
    Aws::S3::Model::CopyObjectRequest request;
    // The source folder and object travel as one joined text, while the destination has a separate
    // field for each, so only the source folder needs the slash check.
    request.SetCopySource(EncodeCopySource(ToSdkText(*sourceFolder), ToSdkText(*sourceObject)));
    request.SetBucket(ToSdkText(*destinationFolder));
    request.SetKey(ToSdkText(*destinationObject));
    return SucceededOrRecordError(client->CopyObject(request));
}

bool VKFuncs::DeleteObject(const CString* folder, const CString* object) {
    const auto client = OpenOperation(
        {{folder, u"Folder ID is blank or invalid."}, {object, u"Object ID is blank or invalid."}});
    if (!client) {
        return false;
    }
    Aws::S3::Model::DeleteObjectRequest request;
    request.SetBucket(ToSdkText(*folder));
    request.SetKey(ToSdkText(*object));
    return SucceededOrRecordError(client->DeleteObject(request));
}
