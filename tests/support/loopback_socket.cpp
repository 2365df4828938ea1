/*
 * Wraps the socket calls the relays need. Socket owns one descriptor and offers three ways to end
 * a connection, while the free functions parse an endpoint, bind a loopback port and connect with
 * a time limit. BindLoopback and ParseIpv4Endpoint report failure by throwing, ConnectWithin by
 * returning an invalid Socket.
 */
#include "tests/support/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace velkora::test {

void Socket::Close() {
    // fd_ becomes -1 before the close, so a second Close or the destructor does nothing.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void Socket::Reset() {
    if (fd_ < 0) return;
    // Lingering for zero seconds makes close drop unsent data and send a reset.
    linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    Close();
}

void Socket::Finish() {
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_WR);
    Close();
}

void SetNoDelay(const Socket& socket) {
    // Turns off Nagle's algorithm, so small writes are not held back to be merged.
    int on = 1;
    ::setsockopt(socket.Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

Ipv4Endpoint ParseIpv4Endpoint(const std::string& endpoint, const std::string& who) {
    Ipv4Endpoint parsed;
    size_t schemeEnd = endpoint.find("://");
    if (schemeEnd != std::string::npos) parsed.scheme = endpoint.substr(0, schemeEnd);
    auto fail = [&] {
        return std::invalid_argument(who + ": upstream must be SCHEME://IPV4:PORT: " + endpoint);
    };
    if (parsed.scheme != "http" && parsed.scheme != "https") throw fail();
    // The scheme check above has already thrown when "://" is absent, so schemeEnd is a real
    // position here.
    std::string hostPort = endpoint.substr(schemeEnd + 3);
    if (!hostPort.empty() && hostPort.back() == '/') hostPort.pop_back();
    size_t colon = hostPort.rfind(':');
    parsed.address.sin_family = AF_INET;
    int port = 0;
    try {
        // A missing colon or a port that is no number becomes 0 and fails the range check below,
        // which gives a single error for every bad form.
        port = colon == std::string::npos ? 0 : std::stoi(hostPort.substr(colon + 1));
    } catch (const std::exception&) {
        port = 0;
    }
    if (port <= 0 || port > 65535 ||
        ::inet_pton(AF_INET, hostPort.substr(0, colon).c_str(), &parsed.address.sin_addr) != 1) {
        throw fail();
    }
    parsed.address.sin_port = htons(static_cast<uint16_t>(port));
    return parsed;
}

BoundSocket BindLoopback(const std::string& who) {
    auto fail = [&](const char* what) {
        return std::runtime_error(who + ": " + what + ": " + std::strerror(errno));
    };
    BoundSocket bound;
    bound.socket = Socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!bound.socket.Valid()) throw fail("socket");
    bound.address.sin_family = AF_INET;
    bound.address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address still has port 0, which asks the kernel for a free one; getsockname then writes
    // the chosen port back.
    socklen_t length = sizeof bound.address;
    auto* address = reinterpret_cast<sockaddr*>(&bound.address);
    if (::bind(bound.socket.Fd(), address, length) != 0 ||
        ::getsockname(bound.socket.Fd(), address, &length) != 0) {
        throw fail("bind");
    }
    bound.port = ntohs(bound.address.sin_port);
    return bound;
}

Socket ConnectWithin(const sockaddr_in& address, int limitMs) {
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.Valid()) return socket;
    if (::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A non-blocking connect normally reports EINPROGRESS and finishes later.
        if (errno != EINPROGRESS) return Socket();
        pollfd writable{socket.Fd(), POLLOUT, 0};
        int ready = 0;
        do {
            ready = ::poll(&writable, 1, limitMs);
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        // A failed connect also makes the socket writable, so SO_ERROR has to tell success from
        // failure; a ready of 0 means the time ran out.
        if (ready != 1 || ::getsockopt(socket.Fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
            error != 0) {
            return Socket();
        }
    }
    SetNoDelay(socket);
    return socket;
}

}  // namespace velkora::test
