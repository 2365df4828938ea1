/*
 * Builds the new content of a file beside it and swaps it in with one rename. The constructor
 * follows links and classifies the target, Create opens a randomly named file in the target's
 * folder, WriteAt fills it at any offset, and Replace sets its length, closes it and renames it;
 * the calls have to come in that order. The destructor closes and unlinks whatever was not
 * renamed. FileReplacementBuffer lays a stream position and a lasting failure flag over WriteAt,
 * so an ostream can write into the new file.
 */
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

namespace {

// As the kernel's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;
constexpr int kNameAttempts = 100;

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so a slash and a name can follow the
// answer in each case.
std::string FolderOf(const std::string& path) {
    const std::size_t last = path.rfind('/');
    if (last == std::string::npos) return ".";
    return last == 0 ? "/" : path.substr(0, last);
}

// The path with every symbolic link of its last part followed; nullopt for a loop or a link
// that cannot be read.
std::optional<std::string> FollowLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        // A path that lstat cannot find is returned as it stands, so a dangling link ends at the
        // missing file it names.
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        // The two spare bytes keep a link of the reported length below text.size(); a read that
        // fills the buffer may have been cut off and is refused.
        std::vector<char> text(static_cast<std::size_t>(info.st_size) + 2);
        const ssize_t length = readlink(path.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return std::nullopt;
        const std::string link(text.data(), static_cast<std::size_t>(length));
        // A relative link counts from the folder that holds it: /a/x pointing to b/c becomes
        // /a/b/c.
        path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
    }
    return std::nullopt;
}

std::string RandomSuffix() {
    std::random_device source;
    std::string suffix;
    for (int i = 0; i < 4; ++i) {
        // Eight hex digits and the terminating zero; four rounds make a suffix of 32 characters.
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        suffix += part;
    }
    return suffix;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path) {
    const std::optional<std::string> target = FollowLinks(path);
    if (!target) return;
    m_target = *target;
    struct stat info {};
    if (stat(m_target.c_str(), &info) != 0) {
        // Only ENOENT means that the name is free; after any other error the state stays kRefused.
        if (errno == ENOENT) m_state = Target::kMissing;
        return;
    }
    if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) != 0) m_state = Target::kWritable;
}

FileReplacement::~FileReplacement() {
    if (m_file >= 0) close(m_file);
    if (!m_newName.empty() && !m_replaced) unlink(m_newName.c_str());
}

bool FileReplacement::Create() {
    // m_newName stays set after Replace has closed the file, so one object creates at most one new
    // file.
    if (m_state == Target::kRefused || m_file >= 0 || !m_newName.empty()) return false;
    mode_t keep = 0;
    if (m_state == Target::kWritable) {
        struct stat info {};
        // The bits are read again here, since they may have changed after the constructor looked.
        if (stat(m_target.c_str(), &info) != 0) return false;
        keep = info.st_mode & 07777;
    }
    const std::string folder = FolderOf(m_target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = folder + "/.velkora-" + RandomSuffix();
        // A new target gets what the file the download creates would get: 0666 less the umask.
        const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              m_state == Target::kWritable ? S_IRUSR | S_IWUSR : 0666);
        // O_EXCL refuses a name that exists already, so another one is drawn; other errors would
        // only repeat.
        if (file < 0 && errno == EEXIST) continue;
        if (file < 0) return false;
        m_file = file;
        m_newName = name;
        // The members are set before this, so the destructor also removes a file whose fchmod
        // failed. Unlike the mode given to open, fchmod is not reduced by the umask.
        return m_state != Target::kWritable || fchmod(m_file, keep) == 0;
    }
    return false;
}

bool FileReplacement::WriteAt(std::uint64_t offset, const char* data, std::size_t size) {
    if (m_file < 0) return false;
    while (size > 0) {
        // pwrite may take only part of the bytes; the loop goes on with the rest, at the offset
        // moved along.
        const ssize_t written = pwrite(m_file, data, size, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool FileReplacement::Replace(std::uint64_t size) {
    if (m_file < 0) return false;
    const int file = m_file;
    // Given up before the close, so that the destructor cannot close the same descriptor a second
    // time.
    m_file = -1;
    if (ftruncate(file, static_cast<off_t>(size)) != 0) {
        close(file);
        return false;
    }
    // A full disk may show only when the file is closed, so the close has its own verdict.
    if (close(file) != 0) return false;
    m_replaced = std::rename(m_newName.c_str(), m_target.c_str()) == 0;
    return m_replaced;
}

std::streamsize FileReplacementBuffer::xsputn(const char* data, std::streamsize count) {
    // After one failure nothing more is written, even if a later write could succeed, so Failed()
    // speaks for the whole stream.
    if (m_failed || !m_file.WriteAt(m_position, data, static_cast<std::size_t>(count))) {
        m_failed = true;
        return 0;
    }
    m_position += static_cast<std::uint64_t>(count);
    return count;
}

FileReplacementBuffer::int_type FileReplacementBuffer::overflow(int_type character) {
    // An eof argument carries no character to write; the answer only has to differ from eof to
    // count as success.
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(0);
    const char byte = traits_type::to_char_type(character);
    return xsputn(&byte, 1) == 1 ? character : traits_type::eof();
}

FileReplacementBuffer::pos_type FileReplacementBuffer::seekoff(off_type offset,
                                                               std::ios_base::seekdir direction,
                                                               std::ios_base::openmode mode) {
    const pos_type failed(off_type(-1));
    // The buffer keeps no length of the new file, so a seek from the end has no base to count
    // from.
    if (!(mode & std::ios_base::out) || direction == std::ios_base::end) return failed;
    const off_type base = direction == std::ios_base::cur ? static_cast<off_type>(m_position) : 0;
    if (base + offset < 0) return failed;
    m_position = static_cast<std::uint64_t>(base + offset);
    return pos_type(base + offset);
}

FileReplacementBuffer::pos_type FileReplacementBuffer::seekpos(pos_type position,
                                                               std::ios_base::openmode mode) {
    return seekoff(off_type(position), std::ios_base::beg, mode);
}
