/*
 * Reads the settings from environment variables; a malformed attempt count gives the default, not
 * an error.
 */
#include "sdk/src/settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Aws {
namespace Internal {

namespace {

// An empty variable counts as absent.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

long ParseMaxAttempts(const char* text) {
    if (!text || !*text) return kDefaultMaxAttempts;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Overflow sets errno, and trailing text leaves end before the terminator: "5" gives 5, while
    // "5x", "0" and a number too large for long give 11.
    if (errno != 0 || *end != '\0' || value < 1) return kDefaultMaxAttempts;
    return value;
}

EnvironmentSettings ReadEnvironmentSettings() {
    EnvironmentSettings settings;
    settings.endpointOverride = Variable("AWS_ENDPOINT_URL_S3");
    // The S3 variable wins; the general one counts only when it is absent or empty.
    if (settings.endpointOverride.empty()) settings.endpointOverride = Variable("AWS_ENDPOINT_URL");
    settings.caBundle = Variable("AWS_CA_BUNDLE");
    settings.maxAttempts = ParseMaxAttempts(std::getenv("AWS_MAX_ATTEMPTS"));
    return settings;
}

}  // namespace Internal
}  // namespace Aws
