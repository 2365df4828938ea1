// The layer's settings from outside the code, under the ecosystem's own names. These four
// variables are the only ones read; nothing else comes from the environment.
#pragma once

#include <string>

namespace Aws {
namespace Internal {

// The most attempts of one request when AWS_MAX_ATTEMPTS does not say otherwise.
constexpr long kDefaultMaxAttempts = 11;

struct EnvironmentSettings {
    // AWS_ENDPOINT_URL_S3, else AWS_ENDPOINT_URL: a custom endpoint (path-style addressing).
    std::string endpointOverride;
    // AWS_CA_BUNDLE: an extra trusted CA file, added to the system's CAs.
    std::string caBundle;
    // AWS_MAX_ATTEMPTS: the most attempts of one request, the first included. The retry
    // strategy still decides whether and when to retry; this only caps the count.
    long maxAttempts = kDefaultMaxAttempts;
};

// Read when a client is made; the client keeps them for all its requests.
EnvironmentSettings ReadEnvironmentSettings();

// The total attempts that a text asks for: a whole number from 1 up, else kDefaultMaxAttempts.
long ParseMaxAttempts(const char* text);

}  // namespace Internal
}  // namespace Aws
