// A fault-injecting HTTP/1.1 proxy on loopback, placed by a test between the client and the
// local gateway. It relays requests and answers byte for byte (keep-alive included) and spoils
// the traffic as its plan says. Every wait inside it is bounded, and the destructor stops its
// threads and closes its sockets, so a test using it can never hang on it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace velkora::test {

enum class Fault {
    kNone,           // relay everything unchanged
    kRefuse,         // the port is bound but never listens: every connect is refused
    kNeverAccept,    // the listen queue is kept full: a connect never completes
    kReset,          // relay atByte bytes, then reset both connections
    kStall,          // relay atByte bytes, then send nothing for stallMs, then reset
    kShortBody,      // relay the answer up to atByte (never inside its head), then close
    kSlowDown,       // answer 503 SlowDown itself instead of relaying
    kInternalError,  // answer 500 InternalError itself instead of relaying
    kMalformedXml,   // answer 200 with an XML body cut inside an element, instead of relaying
    kSlowSend,       // relay the answer in slowChunk pieces, one every slowIntervalMs
};

struct FaultPlan {
    Fault fault = Fault::kNone;
    // The fault hits the first this-many requests (numbered from 1 over every connection) and
    // the later ones pass unchanged; a negative number means every request.
    int firstRequests = -1;
    // The first this-many requests pass unchanged before the fault's requests (firstRequests
    // counts from the next one).
    int skipRequests = 0;
    // kReset and kStall count the bytes relayed to the gateway (head and body of the request)
    // instead of those relayed to the client (head and body of the final answer).
    bool onRequest = false;
    size_t atByte = 0;
    int stallMs = 20000;
    size_t slowChunk = 16;
    int slowIntervalMs = 250;
    // kSlowSend: the head of the answer passes at once and only its body is slowed.
    bool slowBodyOnly = false;
};

class FaultProxy {
public:
    // upstreamEndpoint is the gateway's "http://HOST:PORT" with a numeric IPv4 host.
    // Throws std::invalid_argument for another form, std::runtime_error when a socket fails.
    FaultProxy(const std::string& upstreamEndpoint, const FaultPlan& plan);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    int Port() const;
    // "http://127.0.0.1:PORT", the value for AWS_ENDPOINT_URL.
    std::string Endpoint() const;
    // Request heads received from clients, faulted or not.
    int Requests() const;
    // Client connections accepted.
    int Connections() const;
    // The heads of those requests as received, in order: what the client put on the wire
    // besides the bodies.
    std::vector<std::string> RequestHeads() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace velkora::test
