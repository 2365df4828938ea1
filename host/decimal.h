// Decimal number texts as the host's fixed-point numbers hold them: "3", "-1.5", "12345678901".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fmhost_api.h"

namespace fmhost {

// An optional sign, one or more digits, and optionally a point followed by one or more digits.
FMHOST_API bool IsDecimalNumber(std::string_view text);

// The canonical form of a decimal number: no plus sign, no leading or trailing zeros, "0" for zero.
std::string NormalizeDecimal(std::string_view number);

// The integer part of a canonical decimal number, clamped to the 32-bit range.
int32_t DecimalToInt32(std::string_view number);

}  // namespace fmhost
