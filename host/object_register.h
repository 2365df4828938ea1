// The register of the host's live objects, which lets every operation refuse a pointer the host
// did not hand out, and the record of the module's wrong uses of the host.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host_interface/fm_contract.h"

namespace fmhost::detail {

enum class ObjectKind { ModuleText, HostText, QuadChar, Data, DataVect, FixPt };

void AddLive(const void* object, ObjectKind kind);
void RemoveLive(const void* object);
bool IsLive(const void* object, ObjectKind kind);
size_t CountLive(ObjectKind kind);

// The one locale every Data of this host carries.
const FMLocale* DefaultLocale();

// What the module did wrong since the last TakeUsageErrors().
std::vector<std::string>& UsageErrors();

// Records that the module used an operation wrongly.
void NoteMisuse(const char* operation, const char* what) noexcept;
// Records that the module used an operation wrongly and fails the operation with code 2.
[[noreturn]] void Misuse(const char* operation, const char* what);

}  // namespace fmhost::detail
