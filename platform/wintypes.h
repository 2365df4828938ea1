// The Windows scalar types that the code base is written in, mapped onto this platform.
#pragma once

#include <cstdint>

using WCHAR = char16_t;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using BOOL = int;
using UINT = unsigned int;
using DWORD = uint32_t;
using HINSTANCE = void*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
