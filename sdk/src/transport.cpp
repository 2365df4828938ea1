#include "sdk/src/transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "sdk/src/throughput_watch.h"
#include "sdk/src/tls_trust.h"

namespace Aws {
namespace Internal {

namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using CurlHeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// The TLS library's own default CA locations, as this curl was built with.
TrustSources DefaultTrustSources() {
    TrustSources sources;
    EasyHandle probe(curl_easy_init());
    if (!probe) return sources;
    char* path = nullptr;
    if (curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &path) == CURLE_OK && path) {
        sources.systemCaFile = path;
    }
    path = nullptr;
    if (curl_easy_getinfo(probe.get(), CURLINFO_CAPATH, &path) == CURLE_OK && path) {
        sources.systemCaDir = path;
    }
    return sources;
}

// The share's user data is its array of locks, one per kind of shared data.
void LockShared(CURL*, curl_lock_data data, curl_lock_access, void* locks) {
    static_cast<std::mutex*>(locks)[data].lock();
}

void UnlockShared(CURL*, curl_lock_data data, void* locks) {
    static_cast<std::mutex*>(locks)[data].unlock();
}

// Process-wide: made at the first request and kept while the module stays loaded, so every
// client of every thread reuses its connections. It goes when the module is unloaded or the
// process ends, when no request runs any more (a host unloads a plug-in after its shutdown
// message). It owns one reference of curl's global start.
struct SharedState {
    CURLSH* share = nullptr;
    std::mutex locks[CURL_LOCK_DATA_LAST];
    TrustSources trust;

    SharedState() {
        share = curl_share_init();
        if (!share) throw std::runtime_error("curl_share_init failed");
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, LockShared);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, UnlockShared);
        curl_share_setopt(share, CURLSHOPT_USERDATA, locks);
        for (curl_lock_data data :
             {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
            if (curl_share_setopt(share, CURLSHOPT_SHARE, data) != CURLSHE_OK) {
                curl_share_cleanup(share);
                throw std::runtime_error("curl share: data kind not supported");
            }
        }
        trust = DefaultTrustSources();
    }
    ~SharedState() {
        curl_share_cleanup(share);
        curl_global_cleanup();
    }
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;
};

SharedState* g_state = nullptr;
std::once_flag g_startOnce;
void StartOnce() {
    const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (started != CURLE_OK) {
        throw std::runtime_error(std::string("curl_global_init: ") + curl_easy_strerror(started));
    }
    try {
        // Made after curl and OpenSSL started, so at exit it goes before they clean up.
        static SharedState state;
        g_state = &state;
    } catch (...) {
        curl_global_cleanup();
        throw;
    }
}

constexpr long kTransferBufferSize = 512 * 1024;

struct Transfer {
    const HttpRequest* request;
    const std::string* extraCaFile;
    BodySink* body;
    HttpAnswer* response;
    std::int64_t bodySent = 0;
    ThroughputWatch throughput{};
    bool tooSlow = false;
};

// The callbacks run inside curl's C code: nothing may be thrown through it.
size_t ReadBody(char* buffer, size_t size, size_t count, void* context) noexcept try {
    Transfer& transfer = *static_cast<Transfer*>(context);
    if (!transfer.request->body) return 0;
    std::istream& stream = *transfer.request->body;
    const std::int64_t left = transfer.request->bodyLength - transfer.bodySent;
    const std::streamsize wanted =
        static_cast<std::streamsize>(std::min<std::int64_t>(left, size * count));
    if (wanted <= 0) return 0;
    stream.read(buffer, wanted);
    const std::streamsize got = stream.gcount();
    // A stream that fails or ends before its announced length ends the upload as an error.
    if (got < wanted) {
        transfer.response->bodyUnreadable = true;
        return CURL_READFUNC_ABORT;
    }
    transfer.bodySent += got;
    return static_cast<size_t>(got);
} catch (...) {
    static_cast<Transfer*>(context)->response->bodyUnreadable = true;
    return CURL_READFUNC_ABORT;
}

// curl rewinds the body when it must send it again on a fresh connection.
int SeekBody(void* context, curl_off_t offset, int origin) noexcept try {
    Transfer& transfer = *static_cast<Transfer*>(context);
    if (origin != SEEK_SET || !transfer.request->body) return CURL_SEEKFUNC_CANTSEEK;
    std::istream& stream = *transfer.request->body;
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(offset), std::ios_base::beg);
    if (!stream) return CURL_SEEKFUNC_FAIL;
    transfer.bodySent = offset;
    return CURL_SEEKFUNC_OK;
} catch (...) {
    return CURL_SEEKFUNC_FAIL;
}

size_t WriteBody(char* data, size_t size, size_t count, void* context) noexcept try {
    Transfer& transfer = *static_cast<Transfer*>(context);
    return transfer.body->Receive(*transfer.response, data, size * count) ? size * count : 0;
} catch (...) {
    return 0;
}

int WatchProgress(void* context, curl_off_t, curl_off_t received, curl_off_t,
                  curl_off_t sent) noexcept try {
    Transfer& transfer = *static_cast<Transfer*>(context);
    transfer.tooSlow = transfer.throughput.TooSlow(received + sent, ThroughputWatch::Clock::now());
    return transfer.tooSlow ? 1 : 0;
} catch (...) {
    return 1;
}

std::string Trim(const std::string& text) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    const auto first = std::find_if(text.begin(), text.end(), notSpace);
    const auto last = std::find_if(text.rbegin(), text.rend(), notSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

size_t ReadHeader(char* data, size_t size, size_t count, void* context) noexcept try {
    Transfer& transfer = *static_cast<Transfer*>(context);
    const std::string line(data, size * count);
    // Each status line starts a new block (after "100 Continue" the real answer follows).
    if (line.compare(0, 5, "HTTP/") == 0) {
        transfer.response->headers.clear();
        const std::size_t space = line.find(' ');
        transfer.response->status =
            space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
        return size * count;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return size * count;
    std::string name = Trim(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    transfer.response->headers.emplace_back(std::move(name), Trim(line.substr(colon + 1)));
    return size * count;
} catch (...) {
    return 0;
}

CURLcode SetUpTls(CURL*, void* sslContext, void* context) noexcept try {
    const Transfer& transfer = *static_cast<Transfer*>(context);
    return InstallTrust(sslContext, g_state->trust, *transfer.extraCaFile)
               ? CURLE_OK
               : CURLE_SSL_CACERT_BADFILE;
} catch (...) {
    return CURLE_SSL_CACERT_BADFILE;
}

void Fail(HttpAnswer& response, CURLcode code) {
    response.curlCode = static_cast<int>(code);
    response.curlText = curl_easy_strerror(code);
}

// Every option of a transfer, set on a fresh handle. Answers the first option curl refused.
CURLcode Configure(CURL* easy, const HttpRequest& request, const TransportOptions& options,
                   curl_slist* headers, Transfer& transfer) {
    const long stallSeconds = (options.requestTimeoutMs + 999) / 1000;
    const std::pair<CURLoption, long> numbers[] = {
        {CURLOPT_NOSIGNAL, 1L},
        {CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)},
        // Keys such as "a/../b" and "./x" must reach the service as given.
        {CURLOPT_PATH_AS_IS, 1L},
        {CURLOPT_SSL_VERIFYPEER, 1L},
        {CURLOPT_SSL_VERIFYHOST, 2L},
        {CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs},
        {CURLOPT_LOW_SPEED_LIMIT, stallSeconds > 0 ? 1L : 0L},
        {CURLOPT_LOW_SPEED_TIME, stallSeconds},
        {CURLOPT_MAXCONNECTS, static_cast<long>(options.maxConnections)},
        // Larger than curl's 16 KiB and 64 KiB defaults: a large object passes in fewer calls.
        {CURLOPT_BUFFERSIZE, kTransferBufferSize},
        {CURLOPT_UPLOAD_BUFFERSIZE, kTransferBufferSize},
    };
    for (const auto& [option, value] : numbers) {
        if (CURLcode code = curl_easy_setopt(easy, option, value)) return code;
    }
    // Trust comes only from InstallTrust; the extra file also tells curl's connection and TLS
    // session caches apart, so a connection trusted through it is not reused without it.
    const char* caFile = options.extraCaFile.empty() ? nullptr : options.extraCaFile.c_str();
    const std::pair<CURLoption, const char*> texts[] = {
        {CURLOPT_URL, request.url.c_str()},
        {CURLOPT_PROTOCOLS_STR, "http,https"},
        // "" turns off the proxy variables of the environment: nothing else is read from it.
        {CURLOPT_PROXY, ""},
        {CURLOPT_NOPROXY, ""},
        {CURLOPT_CAINFO, caFile},
        {CURLOPT_CAPATH, nullptr},
    };
    for (const auto& [option, value] : texts) {
        if (CURLcode code = curl_easy_setopt(easy, option, value)) return code;
    }
    CURLcode code = CURLE_OK;
    if (!code) code = curl_easy_setopt(easy, CURLOPT_SHARE, g_state->share);
    if (!code) code = curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (!code) code = curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, SetUpTls);
    if (!code) code = curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &transfer);
    if (!code) code = curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    if (!code) code = curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    if (!code) code = curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReadHeader);
    if (!code) code = curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    if (!code) code = curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, WatchProgress);
    if (!code) code = curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    if (!code) code = curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (code) return code;
    if (request.method == "PUT" || request.method == "POST") {
        // An upload of the request's method, so that a POST body streams as a PUT body does.
        const curl_off_t length = request.body ? request.bodyLength : 0;
        code = curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        if (!code && request.method == "POST") {
            code = curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "POST");
        }
        if (!code) code = curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, length);
        if (!code) code = curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadBody);
        if (!code) code = curl_easy_setopt(easy, CURLOPT_READDATA, &transfer);
        if (!code) code = curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, SeekBody);
        if (!code) code = curl_easy_setopt(easy, CURLOPT_SEEKDATA, &transfer);
    } else if (request.method != "GET") {
        code = curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    return code;
}

// curl accepts a connection that closes before the announced length when it cannot tell;
// the count received decides, so a short body is never taken for a whole one.
bool BodyShorterThanAnnounced(CURL* easy, const HttpAnswer& response) {
    const std::string announced = response.Header("content-length");
    if (announced.empty() || response.status == 204 || response.status == 304) return false;
    curl_off_t received = 0;
    if (curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received) != CURLE_OK) return true;
    return std::to_string(received) != announced;
}

}  // namespace

void StartTransport() {
    std::call_once(g_startOnce, StartOnce);
}

std::string HttpAnswer::Header(const std::string& lowerCaseName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerCaseName) return value;
    }
    return std::string();
}

HttpAnswer Send(const HttpRequest& request, const TransportOptions& options, BodySink& body) {
    HttpAnswer response;
    StartTransport();
    EasyHandle easy(curl_easy_init());
    if (!easy) {
        Fail(response, CURLE_FAILED_INIT);
        return response;
    }
    CurlHeaderList headers;
    for (const auto& [name, value] : request.headers) {
        curl_slist* grown = curl_slist_append(headers.get(), (name + ": " + value).c_str());
        if (!grown) {
            Fail(response, CURLE_OUT_OF_MEMORY);
            return response;
        }
        headers.release();
        headers.reset(grown);
    }
    Transfer transfer{&request, &options.extraCaFile, &body, &response};
    if (CURLcode code = Configure(easy.get(), request, options, headers.get(), transfer)) {
        Fail(response, code);
        return response;
    }
    if (CURLcode code = curl_easy_perform(easy.get())) {
        // A transfer stopped for its speed reports as one stopped by the stall limit.
        const bool slow = code == CURLE_ABORTED_BY_CALLBACK && transfer.tooSlow;
        Fail(response, slow ? CURLE_OPERATION_TIMEDOUT : code);
        return response;
    }
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    if (BodyShorterThanAnnounced(easy.get(), response)) Fail(response, CURLE_PARTIAL_FILE);
    return response;
}

}  // namespace Internal
}  // namespace Aws
