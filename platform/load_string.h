// LoadStringW over the module's compiled-in string table.
#pragma once

#include "platform/wintypes.h"

// Copies at most capacity − 1 units and a terminating zero; answers the copied length. Answers 0
// (with an empty buffer when capacity ≥ 1) when the id has no string or capacity < 1. One table per
// module, so the instance is not used.
int LoadStringW(HINSTANCE instance, UINT id, char16_t* buffer, int capacity);
