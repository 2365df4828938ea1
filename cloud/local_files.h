#pragma once

// The local files of downloads and uploads: path rules, saving a body, opening and removing
// an upload's file. A path's folder is its text before the last platform separator.

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>

#include <memory>

#include "platform/cstring.h"

// The path has a separator and its folder exists and may be written.
bool CanSaveTo(const CString& path);

// The path has a separator and names something that exists.
bool CanUploadFrom(const CString& path);

// Creates or truncates the file and copies the stream into it in chunks; false when the
// file cannot be opened, a write fails or the close fails.
bool SaveToFile(Aws::IStream& body, const CString& path);

// The file opened for binary reading, or null when it cannot be read (a folder included).
std::shared_ptr<Aws::IOStream> OpenUploadBody(const CString& path);

// Clears the read-only attribute and removes the file. Answers null on success, otherwise
// the detail of the failure.
const char16_t* RemoveUploadedFile(const CString& path);
