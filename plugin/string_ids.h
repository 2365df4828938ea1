// Which string of the string table answers a requested id: the host asks for the options string
// under its own id, which the table keeps as string 1.
#pragma once

#include "host_interface/extern_call.h"
#include "platform/wintypes.h"

constexpr UINT kStringOptions = 1;

constexpr UINT StringIdFor(UINT requested) {
    return requested == kFMStringOptions ? kStringOptions : requested;
}
