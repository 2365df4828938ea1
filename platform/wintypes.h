// The Windows scalar types that the code base is written in, mapped onto this platform.
#pragma once

#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using HINSTANCE = void*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
