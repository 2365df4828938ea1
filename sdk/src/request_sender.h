// One S3 request end to end: endpoint, payload hash, signing, the checks before sending, the
// transfer, the mapping of the answer to an error, and the retries.
#pragma once

#include <aws/core/auth/AWSCredentials.h>
#include <aws/core/client/ClientConfiguration.h>
#include <aws/core/utils/Outcome.h>
#include <aws/s3/S3Errors.h>

#include <istream>
#include <string>

#include "sdk/src/answer_body.h"
#include "sdk/src/settings.h"
#include "sdk/src/signing.h"
#include "sdk/src/signing_clock.h"
#include "sdk/src/transport.h"

namespace Aws {
namespace Internal {

struct S3Operation {
    std::string method;
    std::string bucket;  // empty: the service itself (ListBuckets)
    std::string key;
    QueryParameters query;
    HttpHeaders headers;  // besides the signing headers, names in lower case
    // Streamed from its start and rewound before every attempt; null for no body. Its length is
    // taken once, and exactly that many bytes are sent.
    std::istream* body = nullptr;
    // An object's content (PutObject, UploadPart): over plain HTTP it goes chunk-signed, hashed
    // as it is sent, so it is read once; other bodies are hashed whole before they are signed.
    bool streamedPayload = false;
    // CopyObject: the service may answer 200 and still report an <Error> in the body.
    bool errorMayComeWithSuccess = false;
};

// Everything a client sends with, fixed when the client is made.
struct ClientContext {
    Aws::Auth::AWSCredentials credentials;
    Aws::Client::ClientConfiguration configuration;
    bool useVirtualAddressing = true;
    EnvironmentSettings settings;  // read once, when the client is made
    SigningClock& clock;           // shared by the clients of the process
};

using SendOutcome = Aws::Utils::Outcome<HttpAnswer, Aws::S3::S3Error>;

// The answer of the last attempt on success; its body went where body sends it. A stream that
// cannot take the body fails the request at once, without another attempt.
SendOutcome SendS3Request(const ClientContext& client, const S3Operation& operation,
                          AnswerBody& body);

// A failure found before sending (or in reading a successful answer): not retryable.
Aws::S3::S3Error ClientSideError(Aws::S3::S3Errors type, const char* exceptionName,
                                 const std::string& message);

// The stream that was to receive an answer's body could not be made or refused bytes.
Aws::S3::S3Error ResponseStreamError();

}  // namespace Internal
}  // namespace Aws
