/*
 * Writes a download to a replacement file and swaps it in at the end. Open comes first, the body
 * then flows through its stream and buffer into that file, and Commit follows the last write. A
 * failure on the way is remembered, so Commit refuses.
 */
#include "cloud/download_file.h"

#include "platform/files.h"

namespace {

// The folder of a path is its text before the last separator; the folder of "/name" is "/".
bool FolderMayTakeFiles(const CString& path) {
    const int last = path.ReverseFind(kPathSeparator);
    if (last < 0) {
        return false;
    }
    const CString folder = last == 0 ? CString(u"/") : path.Left(last);
    // Mode 0 asks whether the folder exists, mode 2 whether it can be written.
    return _waccess(folder, 0) == 0 && _waccess(folder, 2) == 0;
}

}  // namespace

bool IsRefusedDownloadTarget(const CString& path) {
    return NamesNonRegularFile(path);
}

DownloadFile::DownloadFile(const CString& path) : m_path(path) {}

Aws::IOStream* DownloadFile::Open() {
    // A repeated call gets the first result again, null included.
    if (m_opened) {
        return m_stream.get();
    }
    m_opened = true;
    // Assumed until the stream exists, so every early return counts as a failure.
    m_openFailed = true;
    if (!FolderMayTakeFiles(m_path)) {
        return nullptr;
    }
    m_file = std::make_unique<FileReplacement>(FileSystemName(m_path));
    if (!m_file->Create()) {
        return nullptr;
    }
    m_buffer = std::make_unique<FileReplacementBuffer>(*m_file);
    m_stream = std::make_unique<Aws::IOStream>(m_buffer.get());
    m_openFailed = false;
    return m_stream.get();
}

bool DownloadFile::Failed() const {
    return m_openFailed || (m_buffer && m_buffer->Failed());
}

bool DownloadFile::Commit(std::uint64_t size) {
    return m_opened && !Failed() && m_file->Replace(size);
}
