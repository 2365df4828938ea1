/*
 * Numbers unknown names in order of arrival: the first gets 1000, the second 1001.
 */
#include "sdk/src/enum_overflow.h"

namespace Aws {
namespace Internal {

int EnumOverflow::ValueFor(const Aws::String& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t index = 0;
    while (index < m_names.size() && m_names[index] != name) ++index;
    // Names are only ever appended, so a value keeps its meaning; a repeated name gets its earlier
    // value.
    if (index == m_names.size()) m_names.push_back(name);
    return kFirstValue + static_cast<int>(index);
}

Aws::String EnumOverflow::NameFor(int value) {
    const int index = value - kFirstValue;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0 || static_cast<size_t>(index) >= m_names.size()) return Aws::String();
    return m_names[static_cast<size_t>(index)];
}

}  // namespace Internal
}  // namespace Aws
