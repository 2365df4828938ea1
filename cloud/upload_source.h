// The local file of an upload: opened once, its length and modification time taken at the
// start, read in sections of exact length (parts read side by side), compared at the end with
// what the path names then, and removed after a successful upload when asked.
#pragma once

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/cstring.h"
#include "platform/readable_file.h"

class UploadSource {
public:
    // Null when the path cannot be opened for reading or does not name a regular file (a
    // symbolic link counts as what it names). Never blocks, whatever the path names.
    static std::unique_ptr<UploadSource> Open(const CString& path);
    UploadSource(const UploadSource&) = delete;
    UploadSource& operator=(const UploadSource&) = delete;

    // The length at the start: exactly this many bytes are read.
    std::uint64_t Size() const { return m_file->Size(); }
    // A stream of the length bytes from offset, read straight from the file. A failed read,
    // or an end of file before the section's end (the file shrank), fails the stream.
    std::shared_ptr<Aws::IOStream> Section(std::uint64_t offset, std::uint64_t length) const;
    // The errno of the first read that failed, 0 when none did.
    int ReadError() const { return m_readError.load(); }
    // The path names the same file, with the size and modification time of the start.
    bool Unchanged(const CString& path) const;

private:
    explicit UploadSource(std::unique_ptr<ReadableFile> file);

    std::unique_ptr<ReadableFile> m_file;
    mutable std::atomic<int> m_readError{0};
};

// Removes the uploaded file as RemoveClearingReadOnly does (a read-only file too, a symbolic link
// as itself). Answers null on success, otherwise the detail of the failure.
const char16_t* RemoveUploadedFile(const CString& path);
