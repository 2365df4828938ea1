#pragma once

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>

#include <functional>

namespace Aws {

// Makes the stream that receives the body of a successful answer; whoever calls it owns the
// stream it returns. Null means that no stream could be made.
using IOStreamFactory = std::function<Aws::IOStream*()>;

}  // namespace Aws
