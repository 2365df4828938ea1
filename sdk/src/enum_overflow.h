// Names that the service sends for an enum the layer does not know: each gets a value of its
// own outside the enum, and the value gives the name back, as the SDK's mappers do.
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

#include <mutex>
#include <vector>

namespace Aws {
namespace Internal {

class EnumOverflow {
public:
    // Value kFirstValue + i names the i-th name seen.
    static constexpr int kFirstValue = 1000;

    int ValueFor(const Aws::String& name);
    // The empty text for a value that names nothing.
    Aws::String NameFor(int value);

private:
    // Lookups and additions come from any thread.
    std::mutex m_mutex;
    std::vector<Aws::String> m_names;
};

}  // namespace Internal
}  // namespace Aws
