/*
 * Moves HTTP exchanges between clients and the gateway and spoils the ones the plan selects. An
 * acceptor thread gives each client connection a Relay on a thread of its own, and the Relay takes
 * each request through reading its head, numbering it, passing it upstream and passing the answer
 * back. Bytes that were read but not yet handed on wait in one buffer per direction, so a read may
 * run past the end of a head or body without losing anything. The relays share one RelayContext,
 * and because requests are numbered there, the choice of faulted requests spans all connections.
 * To stop, the destructor sets a flag, makes a pipe readable that the waiting threads poll, and
 * joins them.
 */
#include "tests/support/fault_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/http_framing.h"
#include "tests/support/loopback_socket.h"

namespace velkora::test {
namespace {

constexpr int kIoLimitMs = 10000;      // longest wait for one read or write on a socket
constexpr int kIdleLimitMs = 30000;    // a client connection without a request is closed then
constexpr int kAnswerLimitMs = 30000;  // longest wait for the gateway's answer head
constexpr int kAcceptPollMs = 200;     // how often the acceptor looks at the stop flag
// A soft limit: ReadHead checks it before a read, so a buffer holding exactly 64 KiB may still
// grow by one kReadChunk, to 128 KiB at most.
constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kReadChunk = 64 * 1024;

// Reads errno, so it has to be called straight after the failing call, before another call can
// overwrite the value.
std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error("fault proxy: " + what + ": " + std::strerror(errno));
}

// The faults that Intercept answers without the gateway. The other faults act in the constructor
// (kRefuse, kNeverAccept) or while bytes are relayed.
bool IsCanned(Fault fault) {
    return fault == Fault::kSlowDown || fault == Fault::kInternalError ||
           fault == Fault::kMalformedXml;
}

// An XML document that opens the element the operation expects and stops inside it.
std::string MalformedBody(const HttpHead& request) {
    std::string root = "CopyObjectResult";
    // Without a query, find answers npos and substr keeps the whole target. "/b?list-type=2" gives
    // the path "/b" and, through the second test, ListBucketResult; "/" and "/?x=1" both give
    // ListAllMyBucketsResult.
    std::string path = request.target.substr(0, request.target.find('?'));
    if (path == "/" || path.empty()) {
        root = "ListAllMyBucketsResult";
    } else if (request.target.find("list-type=") != std::string::npos) {
        root = "ListBucketResult";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
           " xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Owner><ID>fault-proxy</ID>"
           "</Owner><Buckets><Bucket><Name>unfinished";
}

std::string CannedAnswer(Fault fault, const HttpHead& request, int number) {
    std::string requestId = "fault-proxy-" + std::to_string(number);
    std::string status;
    std::string body;
    if (fault == Fault::kMalformedXml) {
        status = "200 OK";
        body = MalformedBody(request);
    } else {
        bool slowDown = fault == Fault::kSlowDown;
        status = slowDown ? "503 Slow Down" : "500 Internal Server Error";
        body = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>") +
               (slowDown ? "SlowDown" : "InternalError") + "</Code><Message>" +
               (slowDown ? "Please reduce your request rate."
                         : "We encountered an internal error. Please try again.") +
               "</Message><RequestId>" + requestId + "</RequestId></Error>";
    }
    // An answer to HEAD carries no body. Clearing it before the length is computed gives
    // Content-Length 0 and leaves no stray bytes that the client would read as the start of the
    // next answer.
    if (request.method == "HEAD") body.clear();
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/xml\r\nx-amz-request-id: " + requestId +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Shared by the acceptor and the relay threads. The plan, the upstream address and wakeFd are set
// before the acceptor starts and only read afterwards, so they need no lock; the rest is atomic or
// guarded by headsMutex.
struct RelayContext {
    FaultPlan plan;
    sockaddr_in upstream{};
    int wakeFd = -1;  // readable once the proxy stops
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::atomic<int> connections{0};
    mutable std::mutex headsMutex;
    std::vector<std::string> heads;

    // Counts the request and keeps its head; answers its number.
    int Record(std::string_view head) {
        // Appending and counting under one lock ties the two together: request number n has its
        // head at index n - 1, even when several connections record at once.
        std::lock_guard<std::mutex> lock(headsMutex);
        heads.emplace_back(head);
        return ++requests;
    }
};

// One client connection and its own connection to the gateway, one exchange at a time
// (clients wait for an answer before they send the next request on a connection).
class Relay {
public:
    Relay(RelayContext& context, Socket client) : context_(context), client_(std::move(client)) {}

    void Run() {
        while (!context_.stopping && Exchange()) {
        }
    }

private:
    enum class Wait { kReady, kBroken, kTimeout, kStop };

    const FaultPlan& Plan() const { return context_.plan; }

    // Waits on the socket and the stop pipe together, so a stopping proxy does not have to sit out
    // the limit.
    Wait WaitFor(int fd, short events, int limitMs) {
        pollfd fds[2] = {{fd, events, 0}, {context_.wakeFd, POLLIN, 0}};
        int ready = 0;
        do {
            ready = ::poll(fds, 2, limitMs);
        } while (ready < 0 && errno == EINTR);
        if (ready < 0) return Wait::kBroken;
        if (ready == 0) return Wait::kTimeout;
        // Looked at before the socket's own events, so a stop wins even when data is ready.
        if (fds[1].revents != 0) return Wait::kStop;
        // POLLHUP alone still counts as ready: the peer may have sent its last bytes before
        // closing, and recv has to fetch them before it reports the end.
        if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0) return Wait::kBroken;
        return Wait::kReady;
    }

    // Appends what arrives; answers the number of bytes, 0 at the end of the stream, -1 on a
    // failure, at the limit or when the proxy stops.
    long Read(Socket& from, std::string& into, int limitMs) {
        char chunk[kReadChunk];
        while (true) {
            // Tries first and waits only when nothing is there; MSG_DONTWAIT keeps the call from
            // blocking whatever mode the socket is in. The limit therefore bounds the silence
            // before the next bytes, not the time for a whole head or body.
            ssize_t got = ::recv(from.Fd(), chunk, sizeof chunk, MSG_DONTWAIT);
            if (got >= 0) {
                into.append(chunk, static_cast<size_t>(got));
                return got;
            }
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
            if (WaitFor(from.Fd(), POLLIN, limitMs) != Wait::kReady) return -1;
        }
    }

    bool Write(Socket& to, std::string_view data) {
        while (!data.empty()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE
            // would by default end the test process. send may take only part of the data, so the
            // loop goes on with the remainder.
            ssize_t sent = ::send(to.Fd(), data.data(), data.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent >= 0) {
                data.remove_prefix(static_cast<size_t>(sent));
                continue;
            }
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
            if (WaitFor(to.Fd(), POLLOUT, kIoLimitMs) != Wait::kReady) return false;
        }
        return true;
    }

    // Sleeps; false when the proxy stops meanwhile.
    bool Pause(int ms) {
        pollfd wake{context_.wakeFd, POLLIN, 0};
        // Only a result of 0 means that the full time passed; a readable pipe and a failed poll
        // both answer false.
        return ::poll(&wake, 1, ms) == 0;
    }

    bool ReadHead(Socket& from, std::string& buffer, int limitMs, size_t& headLength) {
        // The buffer is examined before any read, since an earlier read may already have brought
        // the complete head. On success the head stays at the front of the buffer, and the caller
        // erases it.
        while ((headLength = HeadLength(buffer)) == 0) {
            if (buffer.size() > kMaxHead || Read(from, buffer, limitMs) <= 0) return false;
        }
        return true;
    }

    bool ConnectUpstream() {
        if (upstream_.Valid()) {
            // The gateway may have closed an idle connection: check before reusing it.
            pollfd fd{upstream_.Fd(), POLLIN, 0};
            // With a zero timeout this only looks. Between exchanges the gateway has nothing to
            // send, so any event, whether a close or unexpected bytes, makes the connection unfit
            // for the next request and it is replaced.
            if (::poll(&fd, 1, 0) == 0) return true;
            upstream_.Close();
        }
        Socket upstream = ConnectWithin(context_.upstream, kIoLimitMs);
        if (!upstream.Valid()) return false;
        upstream_ = std::move(upstream);
        return true;
    }

    // Keeps both connections silent until the client gives up, the stall ends or the proxy
    // stops; the client's unread bytes stay unread.
    void Stall() {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Plan().stallMs);
        while (true) {
            // Measured again from the fixed end on each pass, so an interrupted poll does not
            // lengthen the stall. The cast drops fractions: less than one millisecond left becomes
            // 0 and ends the loop.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            // POLLRDHUP reports the client closing its side. POLLIN would also fire for request
            // bytes still unread and end the stall at once.
            pollfd fds[2] = {{client_.Fd(), POLLRDHUP, 0}, {context_.wakeFd, POLLIN, 0}};
            int ready = ::poll(fds, 2, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready != 0) break;
        }
    }

    // The fault strikes: the connection ends the way the plan says.
    void Strike() {
        // A stall is a delay before the same ending as kReset, so control carries on into the
        // resets below.
        if (Plan().fault == Fault::kStall) Stall();
        upstream_.Reset();
        if (Plan().fault == Fault::kShortBody) {
            client_.Finish();
        } else {
            client_.Reset();
        }
    }

    bool ToUpstream(std::string_view data, bool faulted) {
        bool counts = faulted && Plan().onRequest &&
                      (Plan().fault == Fault::kReset || Plan().fault == Fault::kStall);
        // Reaching atByte exactly does not strike yet; the next byte does. A request of exactly
        // atByte bytes therefore passes whole, while atByte 0 strikes before the first byte.
        if (!counts || requestSent_ + data.size() <= Plan().atByte) {
            requestSent_ += data.size();
            return Write(upstream_, data);
        }
        // With atByte 100, 80 bytes already sent and 50 more at hand, 20 go out before the strike.
        // The min keeps the unsigned subtraction from wrapping.
        size_t allowed = Plan().atByte - std::min(requestSent_, Plan().atByte);
        if (Write(upstream_, data.substr(0, allowed))) requestSent_ += allowed;
        Strike();
        return false;
    }

    // Takes only bytes of the final answer; interim answers are written directly and do not count
    // towards atByte. False means the connection must end, either because the fault struck or
    // because a write or pause failed.
    bool ToClient(std::string_view data, bool faulted) {
        if (!faulted || Plan().onRequest) return Write(client_, data);
        if (Plan().fault == Fault::kSlowSend) {
            if (Plan().slowBodyOnly && answerSent_ < answerHeadLength_) {
                // Only the part of the data that belongs to the head skips the pauses; whatever is
                // left goes through the slow loop.
                const size_t head = std::min(data.size(), answerHeadLength_ - answerSent_);
                if (!Write(client_, data.substr(0, head))) return false;
                answerSent_ += head;
                data.remove_prefix(head);
            }
            while (!data.empty()) {
                // No pause comes before the very first byte of the answer. A 40-byte head with
                // slowChunk 16 goes out as 16, 16 and 8 bytes with two pauses, and the body then
                // starts after another pause, as answerSent_ is no longer 0.
                if (answerSent_ > 0 && !Pause(Plan().slowIntervalMs)) return false;
                // At least one byte per piece: a slowChunk of 0 would give empty pieces and a loop
                // without end.
                std::string_view piece = data.substr(0, std::max<size_t>(Plan().slowChunk, 1));
                if (!Write(client_, piece)) return false;
                answerSent_ += piece.size();
                data.remove_prefix(piece.size());
            }
            return true;
        }
        size_t limit = Plan().atByte;
        // Keeps the cut out of the head. With atByte 50 and a head of 200 bytes the limit becomes
        // 200: the head passes whole and the strike comes at the first body byte.
        if (Plan().fault == Fault::kShortBody) limit = std::max(limit, answerHeadLength_);
        if (answerSent_ + data.size() <= limit) {
            answerSent_ += data.size();
            return Write(client_, data);
        }
        size_t allowed = limit - std::min(answerSent_, limit);
        if (Write(client_, data.substr(0, allowed))) answerSent_ += allowed;
        Strike();
        return false;
    }

    // The proxy answers by itself; the request is read to its end and never reaches the gateway.
    bool Intercept(const HttpHead& request, BodyEnd body, int number) {
        // A client that sent this header may hold its body back until it is told to go on. No
        // gateway takes part here to say so, and the loop below would wait for the body until its
        // limit.
        if (request.HasToken("Expect", "100-continue") &&
            !Write(client_, "HTTP/1.1 100 Continue\r\n\r\n")) {
            return false;
        }
        while (true) {
            // Runs before any read because the body, or part of it, may have arrived along with
            // the head. Erasing just the body's bytes leaves the next request's head at the front.
            fromClient_.erase(0, body.Take(fromClient_));
            if (body.Done()) break;
            if (Read(client_, fromClient_, kIoLimitMs) <= 0) return false;
        }
        return !body.Broken() && Write(client_, CannedAnswer(Plan().fault, request, number));
    }

    // Relays the request's body; answeredEarly is set when the gateway's final answer arrives
    // before the body is complete (the rest of the body is then not relayed).
    bool ForwardRequest(const HttpHead& request, BodyEnd body, bool faulted, bool& answeredEarly) {
        if (!ToUpstream(request.raw, faulted)) return false;
        while (true) {
            size_t taken = body.Take(fromClient_);
            if (taken > 0) {
                if (!ToUpstream(std::string_view(fromClient_).substr(0, taken), faulted)) {
                    return false;
                }
                // Erased only after the write, because the data handed to ToUpstream is a view
                // into this buffer.
                fromClient_.erase(0, taken);
            }
            // Tested before the poll, so a request without a body goes straight on to its answer
            // instead of waiting for bytes that will not come.
            if (body.Done()) return !body.Broken();
            pollfd fds[3] = {{client_.Fd(), POLLIN, 0},
                             {upstream_.Fd(), POLLIN, 0},
                             {context_.wakeFd, POLLIN, 0}};
            int ready = ::poll(fds, 3, kIoLimitMs);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0 || fds[2].revents != 0) return false;
            // The gateway has to be heard while the body is still outstanding: a client waiting
            // for 100 Continue sends nothing until that interim answer reaches it.
            if (fds[1].revents != 0) {
                if (Read(upstream_, fromUpstream_, kIoLimitMs) <= 0) return false;
                size_t headLength = 0;
                // One read can bring several heads, such as a 100 and the final answer together,
                // so each complete one is handled before polling again.
                while ((headLength = HeadLength(fromUpstream_)) > 0) {
                    HttpHead interim;
                    if (!ParseResponseHead(std::string_view(fromUpstream_).substr(0, headLength),
                                           interim)) {
                        return false;
                    }
                    if (interim.status / 100 != 1) {
                        // The final head is left in fromUpstream_, where RelayAnswer finds it
                        // without another read.
                        answeredEarly = true;
                        return true;
                    }
                    if (!Write(client_, interim.raw)) return false;
                    fromUpstream_.erase(0, headLength);
                }
            }
            if (fds[0].revents != 0 && Read(client_, fromClient_, kIoLimitMs) <= 0) return false;
        }
    }

    // Relays the gateway's answer (interim answers first); false ends the connection.
    bool RelayAnswer(const HttpHead& request, bool faulted) {
        while (true) {
            size_t headLength = 0;
            HttpHead answer;
            if (!ReadHead(upstream_, fromUpstream_, kAnswerLimitMs, headLength) ||
                !ParseResponseHead(std::string_view(fromUpstream_).substr(0, headLength), answer)) {
                client_.Reset();
                return false;
            }
            fromUpstream_.erase(0, headLength);
            if (answer.status / 100 == 1) {
                if (!Write(client_, answer.raw)) return false;
                continue;
            }
            // The request's method is needed because an answer to HEAD has no body, even when its
            // head states a length.
            auto body = BodyEnd::ForResponse(answer, request.method);
            if (!body) {
                client_.Reset();
                return false;
            }
            // Counting starts afresh with each final answer. Both values must be set before the
            // first ToClient call, which uses them to place the cut and to tell head from body.
            answerSent_ = 0;
            answerHeadLength_ = headLength;
            if (!ToClient(answer.raw, faulted)) return false;
            while (true) {
                size_t taken = body->Take(fromUpstream_);
                if (taken > 0) {
                    if (!ToClient(std::string_view(fromUpstream_).substr(0, taken), faulted)) {
                        return false;
                    }
                    fromUpstream_.erase(0, taken);
                }
                if (body->Done()) break;
                long got = Read(upstream_, fromUpstream_, kIoLimitMs);
                // Where the body is delimited by the end of the stream, this is its regular end,
                // and closing the client connection passes that on. In the other cases below, the
                // body is incomplete and a reset keeps it from looking finished.
                if (got == 0 && body->EndsAtClose()) return false;
                if (got <= 0) {
                    client_.Reset();
                    return false;
                }
            }
            if (body->Broken()) {
                client_.Reset();
                return false;
            }
            return !answer.HasToken("Connection", "close");
        }
    }

    // One request and its answer; false ends the connection.
    bool Exchange() {
        size_t headLength = 0;
        if (!ReadHead(client_, fromClient_, kIdleLimitMs, headLength)) return false;
        // Recorded before parsing, so a head that cannot be parsed also takes a number and appears
        // in RequestHeads.
        int number = context_.Record(std::string_view(fromClient_).substr(0, headLength));
        HttpHead request;
        if (!ParseRequestHead(std::string_view(fromClient_).substr(0, headLength), request)) {
            return false;
        }
        fromClient_.erase(0, headLength);
        auto body = BodyEnd::ForRequest(request);
        if (!body) return false;
        // With skipRequests 2 and firstRequests 3, requests 3, 4 and 5 count as 1, 2 and 3 and are
        // faulted; request 2 gives 0 and request 6 gives 4, so both pass.
        const int counted = number - Plan().skipRequests;
        bool faulted = Plan().fault != Fault::kNone && counted > 0 &&
                       (Plan().firstRequests < 0 || counted <= Plan().firstRequests);
        // Decided before connecting, so canned answers work even when no gateway is listening.
        if (faulted && IsCanned(Plan().fault)) return Intercept(request, *body, number);
        requestSent_ = 0;
        if (!ConnectUpstream()) {
            client_.Reset();
            return false;
        }
        bool answeredEarly = false;
        if (!ForwardRequest(request, *body, faulted, answeredEarly)) return false;
        bool keep = RelayAnswer(request, faulted);
        // After an early answer the rest of the request body may still arrive and would be read as
        // the next request's head, so the connection is not reused.
        return keep && !answeredEarly && !request.HasToken("Connection", "close");
    }

    RelayContext& context_;
    Socket client_;
    Socket upstream_;
    std::string fromClient_;
    std::string fromUpstream_;
    size_t requestSent_ = 0;
    size_t answerSent_ = 0;
    size_t answerHeadLength_ = 0;
};

}  // namespace

struct FaultProxy::State {
    RelayContext context;
    Socket listener;
    Socket queueFiller;  // kNeverAccept: the one connection that fills the listen queue
    int port = 0;
    Socket wakeRead;  // the pipe that tells every thread to stop: readable once written
    Socket wakeWrite;
    std::thread acceptor;
    // Held while relays grows. The destructor goes through relays without it, having first joined
    // the acceptor, the only thread that adds to them.
    std::mutex mutex;
    std::vector<std::thread> relays;

    void Accept() {
        while (!context.stopping) {
            pollfd fds[2] = {{listener.Fd(), POLLIN, 0}, {context.wakeFd, POLLIN, 0}};
            int ready = ::poll(fds, 2, kAcceptPollMs);
            // Returns to the loop condition in each case. The stop flag is set before the pipe
            // becomes readable, so a wake-up finds it set and the loop ends rather than spinning.
            if (ready <= 0 || fds[1].revents != 0) continue;
            Socket client(::accept4(listener.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (!client.Valid()) continue;
            SetNoDelay(client);
            ++context.connections;
            std::lock_guard<std::mutex> lock(mutex);
            // The lambda is mutable because it moves its captured socket into the Relay. Finished
            // threads stay in relays until the destructor joins them.
            relays.emplace_back([this, socket = std::move(client)]() mutable {
                // An exception that left a thread function would call std::terminate and take the
                // whole test process down.
                try {
                    Relay(context, std::move(socket)).Run();
                } catch (const std::exception&) {
                    // The connection ends; the client sees it closed.
                }
            });
        }
    }
};

FaultProxy::FaultProxy(const std::string& upstreamEndpoint, const FaultPlan& plan)
    : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.context.plan = plan;
    Ipv4Endpoint upstream = ParseIpv4Endpoint(upstreamEndpoint, "fault proxy");
    if (upstream.scheme != "http") {
        throw std::invalid_argument("fault proxy: upstream must be http://HOST:PORT: " +
                                    upstreamEndpoint);
    }
    state.context.upstream = upstream.address;
    int wakePipe[2];
    if (::pipe2(wakePipe, O_CLOEXEC) != 0) throw SystemError("pipe");
    state.wakeRead = Socket(wakePipe[0]);
    state.wakeWrite = Socket(wakePipe[1]);
    state.context.wakeFd = state.wakeRead.Fd();

    BoundSocket bound = BindLoopback("fault proxy");
    state.listener = std::move(bound.socket);
    state.port = bound.port;
    const sockaddr_in& address = bound.address;

    // A bound port that never listens refuses every connect, and nobody else can take it.
    if (plan.fault == Fault::kRefuse) return;
    if (plan.fault == Fault::kNeverAccept) {
        // A listen queue of one that is already full: the kernel drops every further SYN,
        // so a connect neither succeeds nor fails until the client's own limit.
        if (::listen(state.listener.Fd(), 0) != 0) throw SystemError("listen");
        state.queueFiller = Socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!state.queueFiller.Valid() ||
            ::connect(state.queueFiller.Fd(), reinterpret_cast<const sockaddr*>(&address),
                      sizeof address) != 0) {
            throw SystemError("connect to fill the listen queue");
        }
        return;
    }
    if (::listen(state.listener.Fd(), 64) != 0) throw SystemError("listen");
    // Started last, when everything Accept uses is in place and no later step can throw and
    // destroy a running thread. The reference stays valid because State lives on the heap until
    // the destructor has joined the thread.
    state.acceptor = std::thread([&state] { state.Accept(); });
}

FaultProxy::~FaultProxy() {
    State& state = *state_;
    state.context.stopping = true;
    // Nobody reads this byte, so the pipe stays readable and wakes every thread that polls it, not
    // just the first.
    ssize_t written = ::write(state.wakeWrite.Fd(), "x", 1);
    (void)written;
    // Not joinable under kRefuse and kNeverAccept, where the constructor returns before starting
    // it. It must end before the relays are joined, or it could still add one.
    if (state.acceptor.joinable()) state.acceptor.join();
    for (std::thread& relay : state.relays) relay.join();
}

int FaultProxy::Port() const {
    return state_->port;
}

std::string FaultProxy::Endpoint() const {
    return "http://127.0.0.1:" + std::to_string(state_->port);
}

int FaultProxy::Requests() const {
    return state_->context.requests;
}

int FaultProxy::Connections() const {
    // Stays 0 under kRefuse and kNeverAccept, as no acceptor runs; the connection that fills the
    // queue is not counted.
    return state_->context.connections;
}

std::vector<std::string> FaultProxy::RequestHeads() const {
    // Copies the list under the lock, since a relay may be appending to it and moving its storage
    // at that moment.
    std::lock_guard<std::mutex> lock(state_->context.headsMutex);
    return state_->context.heads;
}

}  // namespace velkora::test
