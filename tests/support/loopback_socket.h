// What the test relays share: a socket that closes itself, the numeric loopback endpoints they
// stand between, and a listening socket on a free loopback port.
#pragma once

#include <netinet/in.h>

#include <string>
#include <utility>

namespace velkora::test {

// A file descriptor that closes itself.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket& operator=(Socket&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { Close(); }

    int Fd() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Close();
    // Closes with a TCP reset instead of an orderly end.
    void Reset();
    // Sends the end of the stream, then closes.
    void Finish();

private:
    int fd_ = -1;
};

void SetNoDelay(const Socket& socket);

// "SCHEME://HOST:PORT" with a numeric IPv4 host and an optional trailing "/".
struct Ipv4Endpoint {
    std::string scheme;  // "http" or "https"
    sockaddr_in address{};
};
// Throws std::invalid_argument naming `who` for any other form.
Ipv4Endpoint ParseIpv4Endpoint(const std::string& endpoint, const std::string& who);

// A non-blocking socket bound to a free port of 127.0.0.1, not yet listening.
struct BoundSocket {
    Socket socket;
    sockaddr_in address{};
    int port = 0;
};
// Throws std::runtime_error naming `who` when a socket call fails.
BoundSocket BindLoopback(const std::string& who);

// A non-blocking connection with TCP_NODELAY, connected within limitMs; invalid when it fails.
Socket ConnectWithin(const sockaddr_in& address, int limitMs);

}  // namespace velkora::test
