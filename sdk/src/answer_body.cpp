/*
 * Routes each piece of an answer's body by status: with a factory and a 2xx status it goes to the
 * caller's stream, otherwise to the buffer. The stream is made at the first piece, after the
 * headers are accepted, or in TakeStream when no piece came. StartAttempt must run before each
 * attempt, or a new body would follow the old one.
 */
#include "sdk/src/answer_body.h"

#include <ostream>

namespace Aws {
namespace Internal {

namespace {

bool IsSuccess(int status) {
    return status >= 200 && status < 300;
}

}  // namespace

AnswerBody::AnswerBody(ResponseBuffer& buffer) : m_buffer(buffer) {}

// Both callbacks are kept as pointers, so they must outlive this object.
AnswerBody::AnswerBody(ResponseBuffer& errors, const Aws::IOStreamFactory& factory,
                       const Aws::Http::HeadersReceivedEventHandler& headersReceived)
    : m_buffer(errors), m_factory(&factory), m_headersReceived(&headersReceived) {}

bool AnswerBody::Receive(const HttpAnswer& head, const char* data, std::size_t size) {
    if (!m_factory || !IsSuccess(head.status)) return m_buffer.Append(data, size);
    if (!m_stream && (!AcceptHeaders(head) || !MakeStream())) return false;
    try {
        m_stream->write(data, static_cast<std::streamsize>(size));
        m_streamFailed = !*m_stream;
    } catch (...) {
        m_streamFailed = true;
    }
    return !m_streamFailed;
}

void AnswerBody::StartAttempt() {
    m_buffer.Clear();
    m_stream.reset();
    m_streamFailed = false;
}

std::unique_ptr<Aws::IOStream> AnswerBody::TakeStream(const HttpAnswer& head) {
    // m_factory is tested before AcceptHeaders, which follows a pointer that is null without a
    // factory.
    if (!m_stream && m_factory && (!AcceptHeaders(head) || !MakeStream())) return nullptr;
    return std::move(m_stream);
}

bool AnswerBody::AcceptHeaders(const HttpAnswer& head) {
    if (!*m_headersReceived) return true;
    Aws::Http::HeaderValueCollection headers;
    for (const auto& [name, value] : head.headers) headers.emplace(name, value);
    // The handler is the caller's code: whatever it throws refuses the answer.
    try {
        m_streamFailed = !(*m_headersReceived)(headers);
    } catch (...) {
        m_streamFailed = true;
    }
    return !m_streamFailed;
}

bool AnswerBody::MakeStream() {
    // The factory is the caller's code: whatever it throws is its stream's failure.
    try {
        m_stream.reset((*m_factory)());
    } catch (...) {
        m_stream.reset();
    }
    m_streamFailed = !m_stream || !*m_stream;
    // A stream that arrives already failed is deleted here and never handed on.
    if (m_streamFailed) m_stream.reset();
    return !m_streamFailed;
}

}  // namespace Internal
}  // namespace Aws
