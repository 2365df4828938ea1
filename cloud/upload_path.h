// The path rule of an upload's local file. A path's folder is its text before the last platform
// separator.
#pragma once

#include "platform/cstring.h"

// The path has a separator and names a regular file (a symbolic link counts as what it names).
bool CanUploadFrom(const CString& path);
