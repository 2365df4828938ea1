// Which certificate authorities a TLS connection trusts: the system's CAs, plus an extra CA
// file when one is configured (AWS_CA_BUNDLE). The parsed stores are kept for the process, so
// a new connection does not parse the system bundle again.
#pragma once

#include <string>

namespace Aws {
namespace Internal {

struct TrustSources {
    std::string systemCaFile;  // the TLS library's default bundle, may be empty
    std::string systemCaDir;   // the default hashed folder, may be empty
};

// Gives the OpenSSL context (an SSL_CTX*) the store for extraCaFile (empty: system CAs only)
// and turns off writing TLS secrets to a key-log file. False when the extra file does not
// hold a readable PEM certificate; the connection must then fail.
bool InstallTrust(void* sslContext, const TrustSources& sources, const std::string& extraCaFile);

}  // namespace Internal
}  // namespace Aws
