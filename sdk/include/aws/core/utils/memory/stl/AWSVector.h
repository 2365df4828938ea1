/*
 * Makes Aws::Vector another name for std::vector, with the default allocator.
 */
#pragma once

#include <vector>

namespace Aws {

template <typename T>
using Vector = std::vector<T>;

}  // namespace Aws
