// The three host sequences every callback uses, each written once: reading a parameter as text,
// reading a parameter as a number, and storing a text result.
#pragma once

#include <cstdint>
#include <memory>

#include "host_interface/fm_operations.h"
#include "platform/cstring.h"
#include "plugin/host_text.h"

uint32_t ParameterCount(const FMDataVect* params);

// A copy of parameter `index`; null when the host passed fewer parameters or an empty text.
std::unique_ptr<CString> ReadTextParameter(const FMDataVect* params, uint32_t index);

// Parameter `index` as a 32-bit integer.
int32_t ReadNumberParameter(const FMDataVect* params, uint32_t index);

// Puts `answer` into the callback's own `text` and stores it as the text of `result`.
void SetTextResult(FMData* result, HostText& text, const CString& answer);
