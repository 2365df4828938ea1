// A TCP relay on loopback that puts the local gateway behind a network-like link: in each
// direction of each connection, no byte arrives sooner than the link's delay after it was sent
// and none faster than the link's rate, and a new connection's first bytes wait one round trip
// for the handshake. It relays bytes without reading them, so TLS passes through untouched.
// Every wait inside it is bounded, and the destructor stops its threads and closes its sockets.
#pragma once

#include <memory>
#include <string>

namespace velkora::test {

struct LinkShape {
    double bytesPerSecond;  // each connection, each direction
    int delayMs;            // added each way
};

class ShapedRelay {
public:
    // upstreamEndpoint is the gateway's "http://HOST:PORT" or "https://HOST:PORT" with a numeric
    // IPv4 host. Throws std::invalid_argument for another form or a shape without a positive
    // rate, std::runtime_error when a socket fails.
    ShapedRelay(const std::string& upstreamEndpoint, const LinkShape& shape);
    ~ShapedRelay();
    ShapedRelay(const ShapedRelay&) = delete;
    ShapedRelay& operator=(const ShapedRelay&) = delete;

    // The upstream's scheme with this relay's address: "https://127.0.0.1:PORT".
    std::string Endpoint() const;
    // Client connections accepted.
    int Connections() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace velkora::test
