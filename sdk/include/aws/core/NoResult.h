#pragma once

namespace Aws {

// The result of an operation whose success carries nothing.
class NoResult {};

}  // namespace Aws
