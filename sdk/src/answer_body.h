// Where the body of each attempt's answer goes: a failed answer's always into the buffer (it is
// the error), a successful one's into the buffer too or, for a download to a stream, into a
// stream that the request's factory makes for that attempt.
#pragma once

#include <aws/core/AmazonWebServiceRequest.h>
#include <aws/core/http/HttpTypes.h>

#include <memory>

#include "sdk/src/response_buffer.h"
#include "sdk/src/transport.h"

namespace Aws {
namespace Internal {

class AnswerBody final : public BodySink {
public:
    explicit AnswerBody(ResponseBuffer& buffer);
    // headersReceived may be empty; it is called before the factory.
    AnswerBody(ResponseBuffer& errors, const Aws::IOStreamFactory& factory,
               const Aws::Http::HeadersReceivedEventHandler& headersReceived);
    AnswerBody(const AnswerBody&) = delete;
    AnswerBody& operator=(const AnswerBody&) = delete;

    bool Receive(const HttpAnswer& head, const char* data, std::size_t size) override;
    // Forgets the previous attempt's body, its stream included.
    void StartAttempt();
    const ResponseBuffer& Buffer() const { return m_buffer; }
    // The headers were refused, the factory made no stream, or the stream refused bytes: a
    // local failure, never worth another attempt.
    bool StreamFailed() const { return m_streamFailed; }
    // The stream of the successful answer head, made now when its body was empty; null when
    // the headers were refused or the factory made none.
    std::unique_ptr<Aws::IOStream> TakeStream(const HttpAnswer& head);

private:
    bool MakeStream();
    bool AcceptHeaders(const HttpAnswer& head);

    ResponseBuffer& m_buffer;
    const Aws::IOStreamFactory* m_factory = nullptr;
    const Aws::Http::HeadersReceivedEventHandler* m_headersReceived = nullptr;
    std::unique_ptr<Aws::IOStream> m_stream;
    bool m_streamFailed = false;
};

}  // namespace Internal
}  // namespace Aws
