#include "cloud/max_keys.h"

#include "platform/wide_runtime.h"

namespace {

constexpr int kDefaultMaxKeys = 1000;

}  // namespace

std::optional<int> MaxKeysFromText(const CString* maxKeys) {
    if (maxKeys == nullptr || maxKeys->IsEmpty()) {
        return kDefaultMaxKeys;
    }
    const int value = _wtoi(*maxKeys);
    if (value <= 0) {
        return std::nullopt;
    }
    return value;
}
