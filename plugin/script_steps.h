// The script-step definitions: the parameters the host's script editor offers for each step.
#pragma once

#include <cstdint>

#include "plugin/host_text.h"

// Assigns the definition of function `id` to `text` (UTF-8); the empty text for any other id.
void GetScriptStepDefinition(int16_t id, HostText& text);
