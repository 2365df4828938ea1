#pragma once

// The local files of uploads: the path rule, opening and removing an upload's file.

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>

#include <memory>

#include "platform/cstring.h"

// The path has a separator and names something that exists.
bool CanUploadFrom(const CString& path);

// The file opened for binary reading, or null when it cannot be read (a folder included).
std::shared_ptr<Aws::IOStream> OpenUploadBody(const CString& path);

// Clears the read-only attribute and removes the file. Answers null on success, otherwise
// the detail of the failure.
const char16_t* RemoveUploadedFile(const CString& path);
