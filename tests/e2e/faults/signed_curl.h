// A plain libcurl client that signs its requests with curl's own Signature V4, independent of the
// sdk layer. The fault tests use it to drive the proxy by itself and to look at the gateway
// directly, past the proxy. The handle is kept, so its connections are reused between requests.
#pragma once

#include <curl/curl.h>

#include <string>

#include "tests/support/s3_server_env.h"

namespace velkora::test {

struct CurlReply {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    std::string error;  // curl's text for a failed transfer
    long connects = 0;  // new connections the transfer opened (0 when it reused one)
};

class SignedCurl {
public:
    explicit SignedCurl(const S3ServerEnv& server);
    ~SignedCurl();
    SignedCurl(const SignedCurl&) = delete;
    SignedCurl& operator=(const SignedCurl&) = delete;

    // url is an endpoint followed by "/BUCKET" or "/BUCKET/KEY".
    CurlReply Get(const std::string& url);
    CurlReply Put(const std::string& url, const std::string& body);
    CurlReply Delete(const std::string& url);

private:
    CurlReply Perform(const std::string& url);

    CURL* handle_;
    curl_slist* headers_;
    std::string region_;
    std::string userPassword_;
    std::string caBundle_;  // trusted for the gateway's HTTPS endpoint
};

}  // namespace velkora::test
