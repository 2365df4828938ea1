// Runs the parts of a large transfer side by side on a few threads of this call. Every thread is
// joined before RunParts returns, so nothing outlives the call that started it.
#pragma once

#include <cstddef>
#include <functional>

namespace Aws {
namespace Internal {

// Runs part(0) .. part(count - 1), at most maxInFlight at once, each exactly once or not at all:
// once a part answers false (or throws), no further part starts. Answers true when every part
// answered true. A part must record its own failure; RunParts only says that one happened.
bool RunParts(std::size_t count, std::size_t maxInFlight,
              const std::function<bool(std::size_t)>& part);

}  // namespace Internal
}  // namespace Aws
