// The code-to-message table of the last-error record.
#pragma once

#include <cstdint>

// The row's text, or "Undefined error. " for a code without a row.
const char* PluginErrorTable(int32_t code);
