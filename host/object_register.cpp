#include "host/object_register.h"

#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "host/fm_objects.h"
#include "host/host_control.h"
#include "host/operation_guard.h"

namespace fmhost::detail {
namespace {

std::unordered_map<const void*, ObjectKind>& LiveObjects() {
    static std::unordered_map<const void*, ObjectKind> objects;
    return objects;
}

// Calls may run side by side on several host threads: the register of live objects and the list
// of usage errors are shared by all of them.
std::mutex& RegisterLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

std::vector<std::string>& UsageErrors() {
    static std::vector<std::string> errors;
    return errors;
}

void AddLive(const void* object, ObjectKind kind) {
    std::lock_guard<std::mutex> hold(RegisterLock());
    LiveObjects()[object] = kind;
}

void RemoveLive(const void* object) {
    std::lock_guard<std::mutex> hold(RegisterLock());
    LiveObjects().erase(object);
}

bool IsLive(const void* object, ObjectKind kind) {
    std::lock_guard<std::mutex> hold(RegisterLock());
    const auto found = LiveObjects().find(object);
    return found != LiveObjects().end() && found->second == kind;
}

size_t CountLive(ObjectKind kind) {
    std::lock_guard<std::mutex> hold(RegisterLock());
    size_t count = 0;
    for (const auto& entry : LiveObjects()) count += entry.second == kind ? 1 : 0;
    return count;
}

const FMLocale* DefaultLocale() {
    static const FMLocale locale{"en_US"};
    return &locale;
}

void NoteMisuse(const char* operation, const char* what) noexcept {
    try {
        std::lock_guard<std::mutex> hold(RegisterLock());
        UsageErrors().push_back(std::string(operation) + ": " + what);
    } catch (...) {
        // Without memory for the note the misuse goes unrecorded; the caller still refuses it.
    }
}

void Misuse(const char* operation, const char* what) {
    NoteMisuse(operation, what);
    throw HostRefusal();
}

}  // namespace fmhost::detail

namespace fmhost {

LiveObjects LiveObjectCounts() {
    return {detail::CountLive(detail::ObjectKind::ModuleText),
            detail::CountLive(detail::ObjectKind::QuadChar)};
}

std::vector<std::string> TakeUsageErrors() {
    std::vector<std::string> taken;
    std::lock_guard<std::mutex> hold(detail::RegisterLock());
    taken.swap(detail::UsageErrors());
    return taken;
}

}  // namespace fmhost
