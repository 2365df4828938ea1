/*
 * Sends signed GET, PUT and DELETE requests over one kept curl handle and returns status, body and
 * error text by value. Each verb resets the handle, sets its own method and body options, then
 * hands over to Perform, which sets everything the requests share. The reset drops options but
 * keeps live connections, so a later request can reuse one. Calls share that handle, so they must
 * not overlap.
 */
#include "tests/e2e/faults/signed_curl.h"

#include <stdexcept>

namespace velkora::test {
namespace {

// The same limits as the sdk's client: connect within 1 s, fail below 1 byte/s for 3 s.
constexpr long kConnectLimitMs = 1000;
constexpr long kStallSeconds = 3;
constexpr long kTotalLimitMs = 60000;

// Returning any other count than the bytes offered would make curl abort the transfer with a write
// error.
size_t Collect(char* data, size_t size, size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

}  // namespace

SignedCurl::SignedCurl(const S3ServerEnv& server)
    : handle_(curl_easy_init()),
      headers_(curl_slist_append(nullptr, "x-amz-content-sha256: UNSIGNED-PAYLOAD")),
      region_("aws:amz:" + server.region + ":s3"),
      userPassword_(server.accessKeyId + ":" + server.secretKey),
      caBundle_(server.caBundle) {
    // The destructor does not run when a constructor throws, so whatever was made is freed here;
    // curl_slist_free_all accepts null.
    if (handle_ == nullptr || headers_ == nullptr) {
        curl_slist_free_all(headers_);
        if (handle_ != nullptr) curl_easy_cleanup(handle_);
        throw std::runtime_error("cannot make a curl handle");
    }
}

SignedCurl::~SignedCurl() {
    curl_easy_cleanup(handle_);
    curl_slist_free_all(headers_);
}

CurlReply SignedCurl::Get(const std::string& url) {
    curl_easy_reset(handle_);
    curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
    return Perform(url);
}

CurlReply SignedCurl::Put(const std::string& url, const std::string& body) {
    curl_easy_reset(handle_);
    curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, "PUT");
    // curl keeps only this pointer, so body must live until Perform returns. The explicit size
    // below lets it hold zero bytes or be empty.
    curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    return Perform(url);
}

CurlReply SignedCurl::Delete(const std::string& url) {
    curl_easy_reset(handle_);
    curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, "DELETE");
    return Perform(url);
}

CurlReply SignedCurl::Perform(const std::string& url) {
    CurlReply reply;
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(handle_, CURLOPT_AWS_SIGV4, region_.c_str());
    curl_easy_setopt(handle_, CURLOPT_USERPWD, userPassword_.c_str());
    if (!caBundle_.empty()) curl_easy_setopt(handle_, CURLOPT_CAINFO, caBundle_.c_str());
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, kConnectLimitMs);
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, kTotalLimitMs);
    curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, error);
    reply.code = curl_easy_perform(handle_);
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_getinfo(handle_, CURLINFO_NUM_CONNECTS, &reply.connects);
    // A successful transfer leaves the buffer empty, so error then reads as curl's text for
    // CURLE_OK, not as an empty string.
    reply.error = error[0] != '\0' ? error : curl_easy_strerror(reply.code);
    // The buffer is local while the handle lives on, so the pointer must be cleared before
    // returning.
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, nullptr);
    return reply;
}

}  // namespace velkora::test
