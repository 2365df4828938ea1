#pragma once

#include <aws/core/utils/logging/LogLevel.h>

namespace Aws {

struct LoggingOptions {
    Utils::Logging::LogLevel logLevel = Utils::Logging::LogLevel::Off;
    const char* defaultLogPrefix = "aws_sdk_";
};

struct SDKOptions {
    LoggingOptions loggingOptions;
};

// Starts the process-wide HTTP and TLS state (curl, OpenSSL, the shared connection cache) once.
// Safe to call from several threads and again later; a later call finds everything in place.
void InitAPI(const SDKOptions& options);

// The process-wide state lives until the process ends: connections may still be in use by other
// threads, and a later InitAPI must find it intact. Kept for callers shaped like SDK code.
void ShutdownAPI(const SDKOptions& options);

}  // namespace Aws
