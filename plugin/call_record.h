// The host's call record of the message being handled.
#pragma once

#include <cstdint>

#include "host_interface/extern_call.h"
#include "platform/wintypes.h"

// Stored at every message; read only while that message runs.
extern FMExternCallRecord* g_pExternCallRecord;

// The extension version of the current message, read as the host's unsigned 16-bit number.
inline uint16_t HostVersion() {
    return static_cast<uint16_t>(g_pExternCallRecord->extensionVersion);
}

// The module's instance, as the host passes it in every message.
inline HINSTANCE HostInstance() {
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(g_pExternCallRecord->instanceId));
}
