#pragma once

#include <sstream>
#include <string>

namespace Aws {

using String = std::string;
using StringStream = std::stringstream;
using OStringStream = std::ostringstream;
using IStringStream = std::istringstream;

}  // namespace Aws
