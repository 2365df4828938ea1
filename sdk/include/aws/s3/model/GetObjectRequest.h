#pragma once

#include <aws/core/AmazonWebServiceRequest.h>
#include <aws/core/http/HttpTypes.h>
#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace S3 {
namespace Model {

class GetObjectRequest {
public:
    const Aws::String& GetBucket() const { return m_bucket; }
    void SetBucket(const Aws::String& value) { m_bucket = value; }

    const Aws::String& GetKey() const { return m_key; }
    void SetKey(const Aws::String& value) { m_key = value; }

    // The Range header's value, for example "bytes=0-1023".
    const Aws::String& GetRange() const { return m_range; }
    bool RangeHasBeenSet() const { return !m_range.empty(); }
    void SetRange(const Aws::String& value) { m_range = value; }

    // The object is sent only while its ETag is this one; otherwise 412 PreconditionFailed.
    const Aws::String& GetIfMatch() const { return m_ifMatch; }
    bool IfMatchHasBeenSet() const { return !m_ifMatch.empty(); }
    void SetIfMatch(const Aws::String& value) { m_ifMatch = value; }

    // Called once per attempt, when a successful answer starts, for the stream that receives
    // its body; the result then owns that stream. Without a factory the body is kept by the
    // client's own response stream.
    const Aws::IOStreamFactory& GetResponseStreamFactory() const { return m_responseStreamFactory; }
    void SetResponseStreamFactory(const Aws::IOStreamFactory& factory) {
        m_responseStreamFactory = factory;
    }

    // Called once per attempt, with the successful answer's headers, before the stream factory.
    const Aws::Http::HeadersReceivedEventHandler& GetHeadersReceivedEventHandler() const {
        return m_headersReceivedEventHandler;
    }
    void SetHeadersReceivedEventHandler(const Aws::Http::HeadersReceivedEventHandler& handler) {
        m_headersReceivedEventHandler = handler;
    }

private:
    Aws::String m_bucket;
    Aws::String m_key;
    Aws::String m_range;
    Aws::String m_ifMatch;
    Aws::IOStreamFactory m_responseStreamFactory;
    Aws::Http::HeadersReceivedEventHandler m_headersReceivedEventHandler;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
