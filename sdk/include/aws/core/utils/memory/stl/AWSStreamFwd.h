#pragma once

#include <iosfwd>

namespace Aws {

using IOStream = std::iostream;
using IStream = std::istream;
using OStream = std::ostream;

}  // namespace Aws
