// The host's call record of the message being handled.
#pragma once

#include <cstdint>

#include "plugin/fm_interface.h"

// Stored at every message; read only while that message runs.
extern ExternCallRecord* g_pExternCallRecord;

// The extension version of the current message, read as the host's unsigned 16-bit number.
inline uint16_t HostVersion() {
    return static_cast<uint16_t>(g_pExternCallRecord->version);
}
