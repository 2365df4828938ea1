#pragma once

// The local files of downloads and uploads: path rules and saving a body. A path's folder is its
// text before the last platform separator.

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>

#include "platform/cstring.h"

// The path has a separator and its folder exists and may be written.
bool CanSaveTo(const CString& path);

// The path has a separator and names a regular file (a symbolic link counts as what it names).
bool CanUploadFrom(const CString& path);

// Creates or truncates the file and copies the stream into it in chunks; false when the
// file cannot be opened, a write fails or the close fails.
bool SaveToFile(Aws::IStream& body, const CString& path);
