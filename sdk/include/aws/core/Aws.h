#pragma once

#include <aws/core/utils/logging/LogLevel.h>

namespace Aws {

struct LoggingOptions {
    Utils::Logging::LogLevel logLevel = Utils::Logging::LogLevel::Off;
};

struct SDKOptions {
    LoggingOptions loggingOptions;
};

// Starts the process-wide HTTP and TLS state (curl, OpenSSL, the shared connection cache) once.
// Safe to call from several threads and again later; a later call finds everything in place.
// Throws std::runtime_error when curl cannot start; a later call tries again. There is no
// ShutdownAPI: the state is freed when the module is unloaded or the process ends.
void InitAPI(const SDKOptions& options);

}  // namespace Aws
