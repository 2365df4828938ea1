/*
 * Describes one page of an object listing. Each optional setting is a value with its own flag,
 * raised by the setter, so a sender can tell a setting left alone from one set to an empty text or
 * zero. To walk a long listing, the token of a truncated ListObjectsV2Result goes into
 * SetContinuationToken for the next page.
 */
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace S3 {
namespace Model {

// Prefix, delimiter, page size and continuation token are sent only when set.
class ListObjectsV2Request {
public:
    const Aws::String& GetBucket() const { return m_bucket; }
    void SetBucket(const Aws::String& value) { m_bucket = value; }

    const Aws::String& GetPrefix() const { return m_prefix; }
    bool PrefixHasBeenSet() const { return m_prefixHasBeenSet; }
    void SetPrefix(const Aws::String& value) {
        m_prefix = value;
        // Raised for an empty text too: SetPrefix("") counts as set.
        m_prefixHasBeenSet = true;
    }

    const Aws::String& GetDelimiter() const { return m_delimiter; }
    bool DelimiterHasBeenSet() const { return m_delimiterHasBeenSet; }
    void SetDelimiter(const Aws::String& value) {
        m_delimiter = value;
        m_delimiterHasBeenSet = true;
    }

    int GetMaxKeys() const { return m_maxKeys; }
    bool MaxKeysHasBeenSet() const { return m_maxKeysHasBeenSet; }
    void SetMaxKeys(int value) {
        m_maxKeys = value;
        m_maxKeysHasBeenSet = true;
    }

    const Aws::String& GetContinuationToken() const { return m_continuationToken; }
    bool ContinuationTokenHasBeenSet() const { return m_continuationTokenHasBeenSet; }
    void SetContinuationToken(const Aws::String& value) {
        m_continuationToken = value;
        m_continuationTokenHasBeenSet = true;
    }

private:
    Aws::String m_bucket;
    Aws::String m_prefix;
    Aws::String m_delimiter;
    Aws::String m_continuationToken;
    // Also what GetMaxKeys returns while nothing is set, so ask MaxKeysHasBeenSet first.
    int m_maxKeys = 0;
    bool m_prefixHasBeenSet = false;
    bool m_delimiterHasBeenSet = false;
    bool m_maxKeysHasBeenSet = false;
    // Stays raised once set, so a new listing from the start needs a new request.
    bool m_continuationTokenHasBeenSet = false;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
