// One HTTP exchange over libcurl. Connections, DNS answers and TLS sessions live in one
// process-wide share, so a new client reuses the connection an earlier one left open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace Aws {
namespace Internal {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Starts curl (and with it OpenSSL) and the share, once per process; later calls return at
// once. Throws std::runtime_error when curl cannot start; a later call tries again.
void StartTransport();

struct TransportOptions {
    long connectTimeoutMs = 1000;
    long requestTimeoutMs = 3000;  // stall limit, see ClientConfiguration
    unsigned maxConnections = 25;
    std::string extraCaFile;  // trusted besides the system's CAs; empty for none
};

struct HttpRequest {
    std::string method;  // GET, PUT, POST, DELETE
    std::string url;
    HttpHeaders headers;
    // PUT and POST: read from its start, bodyLength bytes; null sends an empty body.
    std::istream* body = nullptr;
    std::int64_t bodyLength = 0;
};

struct HttpAnswer {
    int curlCode = 0;  // 0 when an answer arrived complete
    std::string curlText;
    // The request body's stream failed or ended before its length: a local fault, not the
    // network's.
    bool bodyUnreadable = false;
    int status = 0;
    HttpHeaders headers;  // names in lower case, values trimmed

    // The value of a header, "" when absent.
    std::string Header(const std::string& lowerCaseName) const;
};

// Where the body of an answer goes as it arrives.
class BodySink {
public:
    // head holds the answer's status and headers, complete before its first byte. False stops
    // the transfer (curl then reports CURLE_WRITE_ERROR).
    virtual bool Receive(const HttpAnswer& head, const char* data, std::size_t size) = 0;

protected:
    ~BodySink() = default;
};

// Sends the request and hands the answer's body to body. A body shorter than its
// Content-Length is reported as curl's CURLE_PARTIAL_FILE, never as an answer; a transfer
// slower than ThroughputWatch allows fails as CURLE_OPERATION_TIMEDOUT.
HttpAnswer Send(const HttpRequest& request, const TransportOptions& options, BodySink& body);

}  // namespace Internal
}  // namespace Aws
