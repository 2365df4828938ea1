#include "cloud/upload_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <istream>
#include <streambuf>

#include "cloud/sdk_text.h"

namespace {

bool SameMoment(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Bytes [offset, offset + length) of an open file, read with pread so that sections of one
// file are read side by side. Reads go straight into the caller's buffer.
class FileSectionBuffer : public std::streambuf {
public:
    FileSectionBuffer(int descriptor, std::uint64_t offset, std::uint64_t length,
                      std::atomic<int>& readError)
        : m_descriptor(descriptor), m_offset(offset), m_length(length), m_readError(readError) {}

protected:
    std::streamsize xsgetn(char* destination, std::streamsize count) override {
        std::streamsize done = 0;
        if (count > 0 && gptr() < egptr()) {
            *destination = *gptr();
            gbump(1);
            done = 1;
        }
        while (done < count && m_position < m_length) {
            const std::uint64_t wanted = std::min<std::uint64_t>(
                static_cast<std::uint64_t>(count - done), m_length - m_position);
            const ssize_t got = pread(m_descriptor, destination + done, wanted,
                                      static_cast<off_t>(m_offset + m_position));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                int none = 0;
                m_readError.compare_exchange_strong(none, errno);
                break;
            }
            if (got == 0) break;  // the file is shorter than it was
            m_position += static_cast<std::uint64_t>(got);
            done += got;
        }
        return done;
    }

    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (xsgetn(&m_single, 1) != 1) return traits_type::eof();
        setg(&m_single, &m_single, &m_single + 1);
        return traits_type::to_int_type(m_single);
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode) override {
        const auto unread = static_cast<std::uint64_t>(egptr() - gptr());
        std::int64_t base = 0;
        if (direction == std::ios_base::cur) base = static_cast<std::int64_t>(m_position - unread);
        if (direction == std::ios_base::end) base = static_cast<std::int64_t>(m_length);
        const std::int64_t target = base + offset;
        if (target < 0 || static_cast<std::uint64_t>(target) > m_length) {
            return pos_type(off_type(-1));
        }
        setg(nullptr, nullptr, nullptr);
        m_position = static_cast<std::uint64_t>(target);
        return pos_type(target);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }

private:
    const int m_descriptor;
    const std::uint64_t m_offset;
    const std::uint64_t m_length;
    std::atomic<int>& m_readError;
    std::uint64_t m_position = 0;
    char m_single = 0;
};

class FileSectionStream : public std::iostream {
public:
    FileSectionStream(int descriptor, std::uint64_t offset, std::uint64_t length,
                      std::atomic<int>& readError)
        : std::iostream(nullptr), m_buffer(descriptor, offset, length, readError) {
        rdbuf(&m_buffer);
    }

private:
    FileSectionBuffer m_buffer;
};

}  // namespace

std::unique_ptr<UploadSource> UploadSource::Open(const CString& path) {
    // Non-blocking, so that a FIFO put in place of the file after any earlier check cannot hold
    // the open; the type is then judged on what was opened.
    const int descriptor = open(ToSdkText(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat start {};
    if (fstat(descriptor, &start) != 0 || !S_ISREG(start.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<UploadSource>(new UploadSource(descriptor, start));
}

UploadSource::UploadSource(int descriptor, const struct stat& start)
    : m_descriptor(descriptor), m_start(start) {}

UploadSource::~UploadSource() {
    close(m_descriptor);
}

std::shared_ptr<Aws::IOStream> UploadSource::Section(std::uint64_t offset,
                                                     std::uint64_t length) const {
    return std::make_shared<FileSectionStream>(m_descriptor, offset, length, m_readError);
}

bool UploadSource::Unchanged(const CString& path) const {
    struct stat now {};
    return stat(ToSdkText(path).c_str(), &now) == 0 && now.st_dev == m_start.st_dev &&
           now.st_ino == m_start.st_ino && now.st_size == m_start.st_size &&
           SameMoment(now.st_mtim, m_start.st_mtim);
}

const char16_t* RemoveUploadedFile(const CString& path) {
    const std::string name = ToSdkText(path);
    struct stat info {};
    // Only a regular file itself has its read-only bit cleared; a link's target keeps its bits.
    const bool readOnly =
        lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
    const mode_t mode = info.st_mode & 07777;
    const bool cleared =
        readOnly && fchmodat(AT_FDCWD, name.c_str(), mode | S_IWUSR, AT_SYMLINK_NOFOLLOW) == 0;
    if (std::remove(name.c_str()) == 0) {
        return nullptr;
    }
    const int failure = errno;
    if (cleared) {
        fchmodat(AT_FDCWD, name.c_str(), mode, AT_SYMLINK_NOFOLLOW);
    }
    switch (failure) {
        case ENOENT:
            return u"File successfully uploaded, but the local file failed to delete: File not "
                   u"found";
        case EACCES:
        case EPERM:
            return u"File successfully uploaded, but the local file failed to delete: Access "
                   u"denied";
        default:
            return u"File successfully uploaded, but the local file failed to delete.";
    }
}
