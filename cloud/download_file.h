// The local file of a download. The body goes to a new file in the target's own folder, which
// replaces the target by one rename only once it is complete and closed; on any failure an
// existing target stays byte for byte as it was and the new file is removed. A symbolic link
// counts as what it names: the link stays, the file it names is replaced.
#pragma once

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>

#include <cstdint>
#include <iostream>
#include <memory>

#include "platform/cstring.h"
#include "platform/file_replacement.h"

// The target exists and is not a regular file (a folder, FIFO, socket or device): it is
// refused before any request, since nothing may be opened on it.
bool IsRefusedDownloadTarget(const CString& path);

class DownloadFile {
public:
    explicit DownloadFile(const CString& path);
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // The stream of the new file, made at the first call: null when the path has no separator,
    // its folder is missing or may not be written, the target is read-only (also for root) or
    // the new file cannot be made. The stream stays owned here.
    Aws::IOStream* Open();
    // Making the new file or a write into it failed: a local failure, not the service's.
    bool Failed() const;
    // Puts the complete file, cut to the object's size, in the target's place; false on any
    // failure.
    bool Commit(std::uint64_t size);

private:
    CString m_path;
    bool m_opened = false;
    bool m_openFailed = false;
    std::unique_ptr<FileReplacement> m_file;
    std::unique_ptr<FileReplacementBuffer> m_buffer;
    std::unique_ptr<Aws::IOStream> m_stream;
};
