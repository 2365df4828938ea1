#pragma once

namespace Aws {
namespace Client {

class AWSAuthV4Signer {
public:
    // Never: the payload is not signed over HTTPS ("UNSIGNED-PAYLOAD"); over plain HTTP its
    // SHA-256 is signed, since no TLS protects it there. The only policy this layer offers.
    enum class PayloadSigningPolicy { Never };
};

}  // namespace Client
}  // namespace Aws
