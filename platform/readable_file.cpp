/*
 * Opens a regular file once and serves reads from that descriptor, whatever happens to its path
 * later. Open keeps the fstat result taken from the descriptor; Size answers from it, and
 * StillNamedBy compares it with a fresh stat of the path.
 */
#include "platform/readable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace {

bool SameMoment(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

std::unique_ptr<ReadableFile> ReadableFile::Open(const char16_t* path) {
    if (path == nullptr) return nullptr;
    // Non-blocking, so that a FIFO put in place of the file after any earlier check cannot hold
    // the open; the type is then judged on what was opened.
    const int descriptor = open(FileSystemName(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat opened {};
    if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach; from here on the object
    // owns the descriptor.
    return std::unique_ptr<ReadableFile>(new ReadableFile(descriptor, opened));
}

ReadableFile::ReadableFile(int descriptor, const struct stat& opened)
    : m_descriptor(descriptor), m_opened(opened) {}

ReadableFile::~ReadableFile() {
    close(m_descriptor);
}

ReadableFile::Read ReadableFile::ReadAt(std::uint64_t offset, char* buffer,
                                        std::size_t count) const {
    for (;;) {
        // pread takes its own offset and leaves the descriptor's position alone, so parallel reads
        // do not disturb each other.
        const ssize_t got = pread(m_descriptor, buffer, count, static_cast<off_t>(offset));
        if (got >= 0) return Read{static_cast<std::size_t>(got), 0};
        if (errno != EINTR) return Read{0, errno};
    }
}

bool ReadableFile::StillNamedBy(const char16_t* path) const {
    struct stat now {};
    // Device and inode tell a replaced file, size and time one rewritten in place.
    return path != nullptr && stat(FileSystemName(path).c_str(), &now) == 0 &&
           now.st_dev == m_opened.st_dev && now.st_ino == m_opened.st_ino &&
           now.st_size == m_opened.st_size && SameMoment(now.st_mtim, m_opened.st_mtim);
}
