// The registration table of the host functions, in registration order.
#pragma once

#include <cstdint>

#include "host_interface/fm_operations.h"

struct FunctionRow {
    int16_t id;
    int16_t minArgs;
    int16_t maxArgs;
    FMFunctionCallback callback;
};

extern const FunctionRow kFunctionTable[12];

// The row of a function id of the table.
const FunctionRow& FunctionRowFor(int16_t id);
