/*
 * Checks, opens and removes the local file of an upload. Each function works from the path alone
 * and keeps no handle or state for the others, so an answer holds only for the moment of its call.
 */
#include "cloud/local_files.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "cloud/sdk_text.h"
#include "platform/files.h"

namespace {

bool HasSeparator(const CString& path) {
    return path.Find(kPathSeparator) >= 0;
}

}  // namespace

bool CanUploadFrom(const CString& path) {
    return HasSeparator(path) && _waccess(path, 0) == 0;
}

std::shared_ptr<Aws::IOStream> OpenUploadBody(const CString& path) {
    // A folder opens for reading here, unlike on Windows, but has no content to send.
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return nullptr;
    }
    auto body = std::make_shared<std::fstream>(ToSdkText(path), std::ios::in | std::ios::binary);
    if (!body->is_open()) {
        return nullptr;
    }
    return body;
}

const char16_t* RemoveUploadedFile(const CString& path) {
    const DWORD attributes = GetFileAttributesW(path);
    // Attributes that could not be read are not written back, since masking the invalid value
    // would set meaningless flags. The removal is still tried, so that errno gives the cause.
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    if (std::remove(ToSdkText(path).c_str()) == 0) {
        return nullptr;
    }
    // errno comes from the failed std::remove; a library call placed in between could overwrite it
    // and select the wrong text.
    switch (errno) {
        case ENOENT:
            return u"File successfully uploaded, but the local file failed to delete: File not "
                   u"found";
        case EACCES:
        case EPERM:
            return u"File successfully uploaded, but the local file failed to delete: Access "
                   u"denied";
        default:
            return u"File successfully uploaded, but the local file failed to delete.";
    }
}
