#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

#include <functional>
#include <map>

namespace Aws {
namespace Http {

// An answer's headers by name; names in lower case.
using HeaderValueCollection = std::map<Aws::String, Aws::String>;

// Called when a successful answer's headers have arrived, before its body. False stops that
// attempt as a response stream that refuses the body does, and it is not retried.
using HeadersReceivedEventHandler = std::function<bool(const HeaderValueCollection& headers)>;

}  // namespace Http
}  // namespace Aws
