// The plug-in's lifecycle as the host drives it through the entry point.
#pragma once

#include <cstdint>

// Answers -1 for a host version outside 50..255, else registers the functions, sets up the
// session and answers 59.
int32_t InitializePlugin(uint16_t version);

// Unregisters every function id (and script-step id) from 150 to 220 and tears the session down.
void ShutdownPlugin();
