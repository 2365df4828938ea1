/*
 * Percent-encodes bucket and key as one path for CopyObject.
 */
#include "cloud/copy_source.h"

#include <aws/core/http/URI.h>

Aws::String EncodeCopySource(const Aws::String& bucket, const Aws::String& key) {
    return Aws::Http::URI::URLEncodePathRFC3986(bucket + "/" + key);
}
