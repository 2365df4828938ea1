// Which string of the string table answers a requested id: the host asks for the options string
// under 131, which the table keeps as string 1.
#pragma once

#include "platform/wintypes.h"

constexpr UINT kStringOptions = 1;
constexpr UINT kStringOptionsRequest = 131;

constexpr UINT StringIdFor(UINT requested) {
    return requested == kStringOptionsRequest ? kStringOptions : requested;
}
