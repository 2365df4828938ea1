#include "cloud/local_files.h"

#include <cstdio>
#include <vector>

#include "cloud/sdk_text.h"
#include "platform/files.h"

namespace {

// Large enough that a big download costs few system calls, small beside the memory goal.
constexpr size_t kCopyChunk = 1024 * 1024;

bool HasSeparator(const CString& path) {
    return path.Find(kPathSeparator) >= 0;
}

CString FolderOf(const CString& path) {
    return path.Left(path.ReverseFind(kPathSeparator));
}

// Owns an open C stream; a stream still open at destruction is closed without a verdict.
class OutputFile {
public:
    explicit OutputFile(const CString& path)
        : m_stream(std::fopen(ToSdkText(path).c_str(), "wb")) {}
    ~OutputFile() {
        if (m_stream != nullptr) {
            std::fclose(m_stream);
        }
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const { return m_stream != nullptr; }
    bool Write(const char* data, size_t size) {
        return std::fwrite(data, 1, size, m_stream) == size;
    }
    // A full disk often shows only when the buffer is flushed, so the close has its own verdict.
    bool Close() {
        FILE* stream = m_stream;
        m_stream = nullptr;
        return std::fclose(stream) == 0;
    }

private:
    FILE* m_stream;
};

}  // namespace

bool CanSaveTo(const CString& path) {
    if (!HasSeparator(path)) {
        return false;
    }
    const CString folder = FolderOf(path);
    return _waccess(folder, 0) == 0 && _waccess(folder, 2) == 0;
}

bool CanUploadFrom(const CString& path) {
    // A FIFO would block the open, a device would be read for ever.
    return HasSeparator(path) && _waccess(path, 0) == 0 && !NamesNonRegularFile(path);
}

bool SaveToFile(Aws::IStream& body, const CString& path) {
    OutputFile file(path);
    if (!file.IsOpen()) {
        return false;
    }
    std::vector<char> chunk(kCopyChunk);
    while (body.read(chunk.data(), static_cast<std::streamsize>(chunk.size())), body.gcount() > 0) {
        if (!file.Write(chunk.data(), static_cast<size_t>(body.gcount()))) {
            return false;
        }
    }
    if (body.bad()) {
        return false;
    }
    return file.Close();
}
