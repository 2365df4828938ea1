// The copy source header of CopyObject: "bucket/key", percent-encoded because the service
// decodes it ("+", "%", "?", "#", blanks and non-ASCII bytes would otherwise name another
// object or break the header).
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

// Unreserved characters (A-Z a-z 0-9 - . _ ~) and "/" stay; every other byte becomes %XX.
Aws::String EncodeCopySource(const Aws::String& bucket, const Aws::String& key);
