#pragma once

#include <string>

namespace Aws {
namespace Internal {

// ASCII letters lowered, every other byte kept: for names that are case-insensitive.
std::string AsciiLower(std::string text);

}  // namespace Internal
}  // namespace Aws
