// A regular file opened for reading once, read at any offset (side by side from several threads),
// and compared later with what its path names then.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class ReadableFile {
public:
    // Null when the path cannot be opened for reading or does not name a regular file (a symbolic
    // link counts as what it names). Never blocks, whatever the path names.
    static std::unique_ptr<ReadableFile> Open(const char16_t* path);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    // The length when the file was opened.
    std::uint64_t Size() const { return static_cast<std::uint64_t>(m_opened.st_size); }

    struct Read {
        std::size_t count;  // bytes read; 0 at the end of the file
        int error;          // the errno of a failed read, else 0
    };
    // Reads at most count bytes at offset; an interrupted read is retried.
    Read ReadAt(std::uint64_t offset, char* buffer, std::size_t count) const;

    // The path names this same file, with the size and modification time it had when opened.
    bool StillNamedBy(const char16_t* path) const;

private:
    ReadableFile(int descriptor, const struct stat& opened);

    int m_descriptor;
    struct stat m_opened;
};
