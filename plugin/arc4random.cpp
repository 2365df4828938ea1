// The static C++ runtime linked into the module calls arc4random, which glibc offers only from
// 2.36 on. The module's own, hidden copy on getrandom() (glibc 2.25) keeps it loadable where glibc
// is 2.35 (Ubuntu 22.04).
#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

extern "C" __attribute__((visibility("hidden"))) uint32_t arc4random() {
    uint32_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    size_t filled = 0;
    // Without flags getrandom waits until the kernel's pool is ready and then never fails, short
    // of a signal.
    while (filled < sizeof value) {
        const ssize_t got = getrandom(bytes + filled, sizeof value - filled, 0);
        if (got > 0) {
            filled += static_cast<size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            break;
        }
    }
    return value;
}
