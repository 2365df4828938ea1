/*
 * Turns the caller's optional page-size text into a positive count, or into no value: "25" gives
 * 25, "-3" gives nullopt.
 */
#include "cloud/max_keys.h"

#include "cloud/argument_text.h"
#include "platform/wide_runtime.h"

namespace {

constexpr int kDefaultMaxKeys = 1000;

}  // namespace

std::optional<int> MaxKeysFromText(const CString* maxKeys) {
    if (IsMissingOrEmpty(maxKeys)) {
        return kDefaultMaxKeys;
    }
    const int value = _wtoi(*maxKeys);
    if (value <= 0) {
        return std::nullopt;
    }
    // No upper limit is applied here, so "5000" gives 5000.
    return value;
}
