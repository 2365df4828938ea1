#include "sdk/src/response_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace Aws {
namespace Internal {

namespace {

constexpr std::size_t kWindowSize = 256 * 1024;

// The system's temporary folder. Not TMPDIR: the layer reads nothing else from the environment.
constexpr char kTemporaryFolder[] = P_tmpdir;

// A file without a name: O_TMPFILE where the file system has it, else made and unlinked at
// once. Either way it disappears with its descriptor, also when the process dies.
int OpenUnlinkedFile() {
    int fd = open(kTemporaryFolder, O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) return fd;
    std::string name = std::string(kTemporaryFolder) + "/velkora-body-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
    return fd;
}

}  // namespace

ResponseBuffer::ResponseBuffer(std::size_t memoryLimit) : m_memoryLimit(memoryLimit) {}

ResponseBuffer::~ResponseBuffer() {
    if (m_file >= 0) close(m_file);
}

bool ResponseBuffer::Append(const char* data, std::size_t size) {
    const std::uint64_t position = Position();
    if (m_fileSize == 0 && m_memory.size() < m_memoryLimit) {
        const std::size_t kept = std::min(size, m_memoryLimit - m_memory.size());
        m_memory.append(data, kept);
        data += kept;
        size -= kept;
    }
    // The memory part may have moved: the get area is rebuilt from the position on the next read.
    MoveTo(position);
    if (size == 0) return true;
    if (m_file < 0 && !OpenSpillFile()) return false;
    return WriteToFile(data, size);
}

void ResponseBuffer::Clear() {
    m_memory.clear();
    if (m_file >= 0 && m_fileSize > 0 && ftruncate(m_file, 0) != 0) {
        close(m_file);
        m_file = -1;
    }
    m_fileSize = 0;
    MoveTo(0);
}

std::string ResponseBuffer::ReadPrefix(std::size_t maxBytes) const {
    std::string text = m_memory.substr(0, maxBytes);
    std::uint64_t offset = 0;
    while (text.size() < maxBytes && offset < m_fileSize) {
        char chunk[64 * 1024];
        const std::size_t wanted =
            std::min<std::uint64_t>({sizeof chunk, maxBytes - text.size(), m_fileSize - offset});
        const ssize_t got = pread(m_file, chunk, wanted, static_cast<off_t>(offset));
        if (got <= 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
    }
    return text;
}

ResponseBuffer::int_type ResponseBuffer::underflow() {
    const std::uint64_t position = Position();
    if (position < m_memory.size()) {
        char* begin = m_memory.data();
        setg(begin, begin + position, begin + m_memory.size());
        m_windowStart = 0;
        return traits_type::to_int_type(*gptr());
    }
    const std::uint64_t fileOffset = position - m_memory.size();
    if (fileOffset >= m_fileSize) return traits_type::eof();
    m_window.resize(kWindowSize);
    const std::size_t got = ReadSpilled(
        m_window.data(), std::min<std::uint64_t>(kWindowSize, m_fileSize - fileOffset), fileOffset);
    setg(m_window.data(), m_window.data(), m_window.data() + got);
    m_windowStart = position;
    return traits_type::to_int_type(*gptr());
}

// Large reads of the file part go straight into the caller's buffer, without the window's copy.
std::streamsize ResponseBuffer::xsgetn(char* destination, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        const std::streamsize buffered = egptr() - gptr();
        if (buffered > 0) {
            const std::streamsize taken = std::min(buffered, count - done);
            std::copy(gptr(), gptr() + taken, destination + done);
            gbump(static_cast<int>(taken));
            done += taken;
            continue;
        }
        const std::uint64_t position = Position();
        const std::size_t wanted = static_cast<std::size_t>(count - done);
        if (position < m_memory.size() || wanted < kWindowSize) {
            if (traits_type::eq_int_type(underflow(), traits_type::eof())) break;
            continue;
        }
        const std::uint64_t fileOffset = position - m_memory.size();
        if (fileOffset >= m_fileSize) break;
        const std::size_t got =
            ReadSpilled(destination + done,
                        std::min<std::uint64_t>(wanted, m_fileSize - fileOffset), fileOffset);
        done += static_cast<std::streamsize>(got);
        MoveTo(position + static_cast<std::uint64_t>(got));
    }
    return done;
}

std::streamsize ResponseBuffer::showmanyc() {
    const std::uint64_t left = Size() - Position();
    return left > 0 ? static_cast<std::streamsize>(left) : -1;
}

ResponseBuffer::pos_type ResponseBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                 std::ios_base::openmode mode) {
    const pos_type failed(off_type(-1));
    if (!(mode & std::ios_base::in)) return failed;
    off_type base = 0;
    if (direction == std::ios_base::cur) base = static_cast<off_type>(Position());
    if (direction == std::ios_base::end) base = static_cast<off_type>(Size());
    const off_type target = base + offset;
    if (target < 0 || static_cast<std::uint64_t>(target) > Size()) return failed;
    MoveTo(static_cast<std::uint64_t>(target));
    return pos_type(target);
}

ResponseBuffer::pos_type ResponseBuffer::seekpos(pos_type position, std::ios_base::openmode mode) {
    return seekoff(off_type(position), std::ios_base::beg, mode);
}

std::uint64_t ResponseBuffer::Position() const {
    return m_windowStart + static_cast<std::uint64_t>(gptr() - eback());
}

void ResponseBuffer::MoveTo(std::uint64_t position) {
    setg(nullptr, nullptr, nullptr);
    m_windowStart = position;
}

std::size_t ResponseBuffer::ReadSpilled(char* destination, std::size_t size,
                                        std::uint64_t fileOffset) const {
    for (;;) {
        const ssize_t got = pread(m_file, destination, size, static_cast<off_t>(fileOffset));
        if (got < 0 && errno == EINTR) continue;
        // The stream that reads this buffer turns the exception into its bad state: a body
        // that cannot be read back must never look like one that ended early.
        if (got < 0) throw std::system_error(errno, std::generic_category(), "spilled body");
        if (got == 0) throw std::runtime_error("spilled body: shorter than written");
        return static_cast<std::size_t>(got);
    }
}

bool ResponseBuffer::OpenSpillFile() {
    m_file = OpenUnlinkedFile();
    return m_file >= 0;
}

bool ResponseBuffer::WriteToFile(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = pwrite(m_file, data, size, static_cast<off_t>(m_fileSize));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
        m_fileSize += static_cast<std::uint64_t>(written);
    }
    return true;
}

}  // namespace Internal
}  // namespace Aws
