#include "tests/support/shaped_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/link_schedule.h"
#include "tests/support/loopback_socket.h"

namespace velkora::test {
namespace {

using Clock = LinkSchedule::Clock;

constexpr int kConnectLimitMs = 10000;
constexpr auto kIdleLimit = std::chrono::seconds(60);  // a connection silent this long is closed
constexpr int kAcceptPollMs = 200;    // how often the acceptor looks at the stop flag
constexpr size_t kSlice = 64 * 1024;  // most bytes read or sent at once
// A direction holding this much stops reading its sender: room for the delay at the rate, and
// back-pressure to the sender beyond it, as a network's window gives.
constexpr size_t kQueueLimit = 1024 * 1024;

// One direction of a connection: what the sender sent and the receiver has not got yet.
struct Direction {
    Socket& from;
    Socket& to;
    LinkSchedule schedule;
    bool ended = false;    // the sender's end of the stream was read
    bool closed = false;   // and passed on
    bool blocked = false;  // the receiver takes nothing now: wait until it can
};

// One client connection and its own connection to the upstream.
class Link {
public:
    Link(const LinkShape& shape, int wakeFd, Socket client, Clock::time_point acceptedAt)
        : shape_(shape),
          wakeFd_(wakeFd),
          client_(std::move(client)),
          up_{client_, server_, Schedule(acceptedAt + 2 * Delay())},
          down_{server_, client_, Schedule(acceptedAt)} {}

    void Run(const sockaddr_in& upstream) {
        server_ = ConnectWithin(upstream, kConnectLimitMs);
        if (!server_.Valid() || !Relay()) {
            client_.Reset();
            server_.Reset();
        }
    }

private:
    Clock::duration Delay() const { return std::chrono::milliseconds(shape_.delayMs); }
    LinkSchedule Schedule(Clock::time_point opensAt) const {
        return LinkSchedule(shape_.bytesPerSecond, Delay(), opensAt);
    }

    // Passes on what may go on now; false when the receiver's connection fails.
    bool Flush(Direction& d, Clock::time_point now) {
        d.blocked = false;
        for (std::string_view ready; !(ready = d.schedule.Ready(now, kSlice)).empty();) {
            ssize_t sent =
                ::send(d.to.Fd(), ready.data(), ready.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                d.blocked = true;
                return true;
            }
            if (sent < 0) return false;
            d.schedule.Sent(static_cast<size_t>(sent), now);
            moved_ = now;
        }
        if (!d.closed && d.schedule.EndReady(now)) {
            ::shutdown(d.to.Fd(), SHUT_WR);
            d.closed = true;
        }
        return true;
    }

    // Takes what the sender sent; false when its connection fails.
    bool Take(Direction& d, Clock::time_point now) {
        char chunk[kSlice];
        ssize_t got = ::recv(d.from.Fd(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            d.schedule.Arrive(std::string_view(chunk, static_cast<size_t>(got)), now);
            moved_ = now;
        } else if (got == 0) {
            d.schedule.End(now);
            d.ended = true;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        return true;
    }

    bool Reading(const Direction& d) const { return !d.ended && d.schedule.Queued() < kQueueLimit; }

    // Relays both directions until both ends were passed on; false on a failure, when the
    // connection stays silent too long or when the relay stops.
    bool Relay() {
        moved_ = Clock::now();
        while (!up_.closed || !down_.closed) {
            Clock::time_point now = Clock::now();
            if (!Flush(up_, now) || !Flush(down_, now)) return false;
            if (up_.closed && down_.closed) break;
            if (now - moved_ > kIdleLimit) return false;

            Clock::time_point wakeAt = moved_ + kIdleLimit;
            for (const Direction* d : {&up_, &down_}) {
                if (!d->blocked && !d->closed) wakeAt = std::min(wakeAt, d->schedule.NextAt());
            }
            // A socket with nothing to wait for is left out: poll would report its hang-up
            // over and over.
            auto events = [](bool reading, const Direction& writes) {
                return static_cast<short>((reading ? POLLIN : 0) | (writes.blocked ? POLLOUT : 0));
            };
            short clientEvents = events(Reading(up_), down_);
            short serverEvents = events(Reading(down_), up_);
            pollfd fds[3] = {{clientEvents != 0 ? client_.Fd() : -1, clientEvents, 0},
                             {serverEvents != 0 ? server_.Fd() : -1, serverEvents, 0},
                             {wakeFd_, POLLIN, 0}};
            auto wait = std::max(wakeAt - now, Clock::duration::zero());
            auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
            timespec limit{
                static_cast<time_t>(seconds.count()),
                static_cast<long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count())};
            int ready = ::ppoll(fds, 3, &limit, nullptr);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0 || fds[2].revents != 0) return false;
            now = Clock::now();
            if ((fds[0].revents & ~POLLOUT) != 0 && !Take(up_, now)) return false;
            if ((fds[1].revents & ~POLLOUT) != 0 && !Take(down_, now)) return false;
        }
        return true;
    }

    LinkShape shape_;
    int wakeFd_;
    Socket client_;
    Socket server_;
    Direction up_;    // client to upstream
    Direction down_;  // upstream to client
    Clock::time_point moved_;
};

}  // namespace

struct ShapedRelay::State {
    LinkShape shape;
    Ipv4Endpoint upstream;
    BoundSocket listener;
    Socket wakeRead;  // the pipe that tells every thread to stop: readable once written
    Socket wakeWrite;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    std::thread acceptor;
    std::vector<std::thread> links;  // only the acceptor adds to it, and it is joined first

    void Accept() {
        while (!stopping) {
            pollfd fds[2] = {{listener.socket.Fd(), POLLIN, 0}, {wakeRead.Fd(), POLLIN, 0}};
            int ready = ::poll(fds, 2, kAcceptPollMs);
            if (ready <= 0 || fds[1].revents != 0) continue;
            Socket client(
                ::accept4(listener.socket.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (!client.Valid()) continue;
            SetNoDelay(client);
            ++connections;
            links.emplace_back([this, socket = std::move(client), at = Clock::now()]() mutable {
                try {
                    Link(shape, wakeRead.Fd(), std::move(socket), at).Run(upstream.address);
                } catch (const std::exception&) {
                    // The connection ends; the client sees it closed.
                }
            });
        }
    }
};

ShapedRelay::ShapedRelay(const std::string& upstreamEndpoint, const LinkShape& shape)
    : state_(std::make_unique<State>()) {
    State& state = *state_;
    if (!(shape.bytesPerSecond > 0) || shape.delayMs < 0) {
        throw std::invalid_argument(
            "shaped relay: the rate must be positive, the delay not negative");
    }
    state.shape = shape;
    state.upstream = ParseIpv4Endpoint(upstreamEndpoint, "shaped relay");
    int wakePipe[2];
    if (::pipe2(wakePipe, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("shaped relay: pipe: ") + std::strerror(errno));
    }
    state.wakeRead = Socket(wakePipe[0]);
    state.wakeWrite = Socket(wakePipe[1]);
    state.listener = BindLoopback("shaped relay");
    if (::listen(state.listener.socket.Fd(), 64) != 0) {
        throw std::runtime_error(std::string("shaped relay: listen: ") + std::strerror(errno));
    }
    state.acceptor = std::thread([&state] { state.Accept(); });
}

ShapedRelay::~ShapedRelay() {
    State& state = *state_;
    state.stopping = true;
    ssize_t written = ::write(state.wakeWrite.Fd(), "x", 1);
    (void)written;
    state.acceptor.join();
    for (std::thread& link : state.links) link.join();
}

std::string ShapedRelay::Endpoint() const {
    return state_->upstream.scheme + "://127.0.0.1:" + std::to_string(state_->listener.port);
}

int ShapedRelay::Connections() const {
    return state_->connections;
}

}  // namespace velkora::test
