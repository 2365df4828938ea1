// Registration of one host function (and, on newer hosts, its script step) from the texts of the
// string table.
#pragma once

#include <cstdint>

#include "host_interface/fm_operations.h"
#include "plugin/host_quad_char.h"
#include "plugin/host_text.h"

// The plug-in id "VELK", the first four characters of string 1.
struct PluginId : HostQuadChar {
    PluginId() : HostQuadChar('V', 'E', 'L', 'K') {}
};

// Answers the host's answer to the last registration call it made.
int16_t RegisterPluginFunction(int16_t id, int16_t minArgs, int16_t maxArgs,
                               FMFunctionCallback callback);

// Fills `text` with string `id` (string 1 for 131); with `nameOnly`, only the text before its
// first "(".
void LoadFunctionString(int id, HostText& text, bool nameOnly);
