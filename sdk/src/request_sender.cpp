#include "sdk/src/request_sender.h"

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "sdk/src/aws_chunked_body.h"
#include "sdk/src/endpoint.h"
#include "sdk/src/hashing.h"
#include "sdk/src/http_error.h"
#include "sdk/src/request_body.h"
#include "sdk/src/xml.h"

namespace Aws {
namespace Internal {

namespace {

using Aws::S3::S3Error;
using Aws::S3::S3Errors;

constexpr std::size_t kErrorBodyLimit = 1024 * 1024;

// A line break in a header value would let outside text add headers or end the request.
std::optional<std::string> HeaderBreakingLine(const HttpHeaders& headers) {
    for (const auto& [name, value] : headers) {
        if ((name + value).find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            return name;
        }
    }
    return std::nullopt;
}

bool IsHttps(const std::string& url) {
    return url.compare(0, 8, "https://") == 0;
}

S3Error UnreadableBody() {
    return ClientSideError(S3Errors::INVALID_PARAMETER_VALUE, "InvalidRequestBody",
                           "The request body cannot be read; the request was not sent.");
}

// A local fault, so it is never retried: sending the body again would fail the same way.
S3Error BodyEndedEarly() {
    return ClientSideError(S3Errors::INVALID_PARAMETER_VALUE, "InvalidRequestBody",
                           "The request body could not be read to its end; the request was "
                           "abandoned.");
}

S3Error SigningFailed() {
    return ClientSideError(S3Errors::INTERNAL_FAILURE, "SigningFailure",
                           "The request could not be signed; it was not sent.");
}

TransportOptions TransportFor(const Aws::Client::ClientConfiguration& configuration,
                              const EnvironmentSettings& settings) {
    TransportOptions options;
    options.connectTimeoutMs = configuration.connectTimeoutMs;
    options.requestTimeoutMs = configuration.requestTimeoutMs;
    options.maxConnections = configuration.maxConnections;
    options.extraCaFile = configuration.caFile.empty() ? settings.caBundle : configuration.caFile;
    return options;
}

struct SignedAttempt {
    HttpHeaders headers;
    Signature signature;
    std::string amzDate;
};

// The headers of one attempt, the operation's and extraHeaders, signed for amzDate; nullopt when
// no signature can be made.
std::optional<SignedAttempt> SignAttempt(const ClientContext& client, const S3Operation& operation,
                                         const RequestTarget& target,
                                         const std::string& payloadHash,
                                         const HttpHeaders& extraHeaders,
                                         const std::string& amzDate) {
    const Aws::Auth::AWSCredentials& keys = client.credentials;
    SigningRequest signing;
    signing.method = operation.method;
    signing.encodedPath = target.encodedPath;
    signing.query = operation.query;
    signing.payloadHash = payloadHash;
    signing.headers = operation.headers;
    signing.headers.insert(signing.headers.end(), extraHeaders.begin(), extraHeaders.end());
    signing.headers.emplace_back("host", target.hostHeader);
    signing.headers.emplace_back("x-amz-content-sha256", payloadHash);
    signing.headers.emplace_back("x-amz-date", amzDate);
    if (!keys.GetSessionToken().empty()) {
        signing.headers.emplace_back("x-amz-security-token", keys.GetSessionToken());
    }
    SigningScope scope;
    scope.amzDate = amzDate;
    scope.region = client.configuration.region;
    std::optional<Signature> signature =
        SignV4(signing,
               SigningCredentials{keys.GetAWSAccessKeyId(), keys.GetAWSSecretKey(),
                                  keys.GetSessionToken()},
               scope);
    if (!signature) return std::nullopt;
    SignedAttempt attempt;
    attempt.signature = std::move(*signature);
    attempt.headers = std::move(signing.headers);
    attempt.headers.emplace_back("authorization", attempt.signature.authorization);
    attempt.amzDate = amzDate;
    return attempt;
}

// The error of an answer, or nullopt when it is a success.
std::optional<S3Error> AnswerError(const S3Operation& operation, const HttpAnswer& response,
                                   const AnswerBody& answer) {
    if (answer.StreamFailed()) return ResponseStreamError();
    const ResponseBuffer& body = answer.Buffer();
    if (response.curlCode != 0) return ErrorFromNetwork(response.curlCode, response.curlText);
    const bool success = response.status >= 200 && response.status < 300;
    if (!success) return ErrorFromHttpResponse(response.status, body.ReadPrefix(kErrorBodyLimit));
    if (operation.errorMayComeWithSuccess) {
        const std::string text = body.ReadPrefix(kErrorBodyLimit);
        if (ParseErrorBody(text)) return ErrorFromHttpResponse(response.status, text);
    }
    return std::nullopt;
}

// What every attempt of a request shares.
struct PreparedRequest {
    RequestTarget target;
    HttpRequest request;
    std::int64_t bodyLength = 0;
    bool chunkSigned = false;
    std::string payloadHash = "UNSIGNED-PAYLOAD";
    HttpHeaders chunkHeaders;
};

// The target, the body's length and the payload's hash; nullopt when the body cannot be read.
std::optional<PreparedRequest> PrepareRequest(const ClientContext& client,
                                              const S3Operation& operation) {
    EndpointRules rules;
    rules.scheme = client.configuration.scheme == Aws::Http::Scheme::HTTP ? "http" : "https";
    rules.region = client.configuration.region;
    rules.endpointOverride = client.settings.endpointOverride;
    rules.useVirtualAddressing = client.useVirtualAddressing;
    PreparedRequest prepared;
    prepared.target = BuildRequestTarget(rules, operation.bucket, operation.key, operation.query);
    HttpRequest& request = prepared.request;
    request.method = operation.method;
    request.url = prepared.target.url;
    request.body = operation.body;
    if (operation.body) {
        const std::optional<std::int64_t> length = BodyLength(*operation.body);
        if (!length) return std::nullopt;
        prepared.bodyLength = *length;
    }
    request.bodyLength = prepared.bodyLength;
    // Over HTTPS the payload is left unsigned; over plain HTTP an object's content is signed
    // chunk by chunk as it is sent, any other body by its hash. An empty content has nothing to
    // stream (and the gateway refuses it in chunks), so it goes by its hash too.
    const bool https = IsHttps(prepared.target.url);
    prepared.chunkSigned =
        !https && operation.body && operation.streamedPayload && prepared.bodyLength > 0;
    if (prepared.chunkSigned) {
        prepared.payloadHash = kStreamingPayload;
        prepared.chunkHeaders = {
            {"content-encoding", "aws-chunked"},
            {"x-amz-decoded-content-length", std::to_string(prepared.bodyLength)}};
        request.bodyLength = AwsChunkedLength(prepared.bodyLength, kStreamingChunkSize);
    } else if (!https) {
        const std::optional<std::string> hash =
            operation.body ? Sha256HexOfStream(*operation.body) : Sha256Hex("");
        if (!hash) return std::nullopt;
        prepared.payloadHash = *hash;
    }
    return prepared;
}

// Signs and sends each attempt until one succeeds, the retry strategy gives up or the attempts
// run out.
SendOutcome SendWithRetries(const ClientContext& client, const S3Operation& operation,
                            PreparedRequest& prepared, AnswerBody& body) {
    HttpRequest& request = prepared.request;
    const TransportOptions transport = TransportFor(client.configuration, client.settings);
    const auto& strategy = client.configuration.retryStrategy;
    long retries = 0;
    bool clockCorrected = false;
    for (;;) {
        if (operation.body && !RewindBody(*operation.body)) return UnreadableBody();
        body.StartAttempt();
        const std::string amzDate = client.clock.Now().ToGmtString("%Y%m%dT%H%M%SZ");
        std::optional<SignedAttempt> signedAttempt =
            SignAttempt(client, operation, prepared.target, prepared.payloadHash,
                        prepared.chunkHeaders, amzDate);
        if (!signedAttempt) return SigningFailed();
        SignedAttempt& attempt = *signedAttempt;
        request.headers = std::move(attempt.headers);
        // Each attempt chains its chunks on its own signature.
        std::unique_ptr<AwsChunkedBody> chunked;
        std::unique_ptr<std::istream> chunkedStream;
        if (prepared.chunkSigned) {
            chunked = std::make_unique<AwsChunkedBody>(
                *operation.body, prepared.bodyLength, kStreamingChunkSize,
                ChunkSigningContext{attempt.signature.signingKey, attempt.amzDate,
                                    attempt.signature.credentialScope,
                                    attempt.signature.signature});
            chunkedStream = std::make_unique<std::istream>(chunked.get());
            request.body = chunkedStream.get();
        }
        // Every header is checked, the keys and the host among them, not only the caller's.
        if (const std::optional<std::string> name = HeaderBreakingLine(request.headers)) {
            return ClientSideError(S3Errors::INVALID_PARAMETER_VALUE, "InvalidHeaderValue",
                                   "The request was not sent: the value of its " + *name +
                                       " header holds a line break or NUL character.");
        }
        HttpAnswer response = Send(request, transport, body);
        if (response.bodyUnreadable) return BodyEndedEarly();
        std::optional<S3Error> error = AnswerError(operation, response, body);
        if (!error) return SendOutcome(std::move(response));
        // A refused clock is corrected from the service's own time and the request signed once
        // more; this one repetition is not counted against the retry strategy.
        if (error->GetErrorType() == S3Errors::REQUEST_TIME_TOO_SKEWED && !clockCorrected &&
            client.clock.Correct(response.Header("date"))) {
            clockCorrected = true;
            continue;
        }
        if (retries + 1 >= client.settings.maxAttempts || !strategy ||
            !strategy->ShouldRetry(*error, retries)) {
            return SendOutcome(std::move(*error));
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(strategy->CalculateDelayBeforeNextRetry(*error, retries)));
        ++retries;
    }
}

}  // namespace

S3Error ClientSideError(S3Errors type, const char* exceptionName, const std::string& message) {
    return S3Error(type, exceptionName, message, false);
}

S3Error ResponseStreamError() {
    return ClientSideError(S3Errors::INTERNAL_FAILURE, "ResponseStreamFailure",
                           "The answer's body could not be written to its stream.");
}

SendOutcome SendS3Request(const ClientContext& client, const S3Operation& operation,
                          AnswerBody& body) {
    std::optional<PreparedRequest> prepared = PrepareRequest(client, operation);
    if (!prepared) return UnreadableBody();
    return SendWithRetries(client, operation, *prepared, body);
}

}  // namespace Internal
}  // namespace Aws
