// The host's own objects behind the opaque types of the plug-in interface, and the register of
// live ones that lets every operation refuse a pointer the host did not hand out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host_interface/fm_operations.h"

struct FMQuadChar {
    char chars[4];
};

struct FMText {
    std::u16string units;
};

struct FMFixPt {
    std::string decimal;  // canonical, see host/decimal.h
};

struct FMLocale {
    const char* name;
};

struct FMData {
    std::u16string text;
    bool hasText = false;
    const FMLocale* locale = nullptr;
};

struct FMDataVect {
    struct Parameter {
        FMText text;
        FMFixPt number;
    };
    std::vector<std::unique_ptr<Parameter>> parameters;
};

struct FMExprEnv {
    int unused;
};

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
