// Nothing may leave the S3 layer by an exception: an operation's failure is its outcome.
#pragma once

#include <aws/s3/S3Errors.h>

#include <exception>
#include <new>
#include <string>

#include "sdk/src/request_sender.h"

namespace Aws {
namespace Internal {

// The texts of the out-of-memory error fit in a string's own storage, so building it
// allocates nothing.
template <typename OutcomeType, typename Operation>
OutcomeType Guarded(Operation&& operation) {
    using Aws::S3::S3Error;
    using Aws::S3::S3Errors;
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return OutcomeType(
            S3Error(S3Errors::INTERNAL_FAILURE, "InternalFailure", "Out of memory.", false));
    } catch (const std::exception& failure) {
        return OutcomeType(ClientSideError(S3Errors::INTERNAL_FAILURE, "InternalFailure",
                                           std::string("S3 client failure: ") + failure.what()));
    } catch (...) {
        return OutcomeType(
            S3Error(S3Errors::INTERNAL_FAILURE, "InternalFailure", "S3 client failure.", false));
    }
}

}  // namespace Internal
}  // namespace Aws
