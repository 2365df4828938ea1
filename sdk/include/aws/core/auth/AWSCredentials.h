/*
 * Holds the access key id, secret key and optional session token that an S3Client is constructed
 * with. The values are stored as given, without any check.
 */
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace Auth {

// Explicit keys: the only credential source of this layer.
class AWSCredentials {
public:
    AWSCredentials() = default;
    AWSCredentials(const Aws::String& accessKeyId, const Aws::String& secretKey,
                   const Aws::String& sessionToken = "")
        : m_accessKeyId(accessKeyId), m_secretKey(secretKey), m_sessionToken(sessionToken) {}

    const Aws::String& GetAWSAccessKeyId() const { return m_accessKeyId; }
    const Aws::String& GetAWSSecretKey() const { return m_secretKey; }
    const Aws::String& GetSessionToken() const { return m_sessionToken; }

    // Replaces the key id alone; the session token can only be given to the constructor and stays
    // as it was.
    void SetAWSAccessKeyId(const Aws::String& value) { m_accessKeyId = value; }
    void SetAWSSecretKey(const Aws::String& value) { m_secretKey = value; }

private:
    Aws::String m_accessKeyId;
    Aws::String m_secretKey;
    Aws::String m_sessionToken;
};

}  // namespace Auth
}  // namespace Aws
