/*
 * Serves byte ranges of one open file as separate streams, and removes the file after an upload.
 * UploadSource owns the file, and each stream from Section keeps its own position and reads at
 * absolute offsets, so streams do not disturb one another. They refer to the source's file and
 * error slot without owning them, so the source must outlive its streams.
 */
#include "cloud/upload_source.h"

#include <algorithm>
#include <istream>
#include <streambuf>

#include "platform/files.h"

namespace {

// Bytes [offset, offset + length) of an open file, read at their offset so that sections of one
// file are read side by side. Reads go straight into the caller's buffer.
class FileSectionBuffer : public std::streambuf {
public:
    FileSectionBuffer(const ReadableFile& file, std::uint64_t offset, std::uint64_t length,
                      std::atomic<int>& readError)
        : m_file(file), m_offset(offset), m_length(length), m_readError(readError) {}

protected:
    // Delivers up to count bytes and stops early at the section's end, the file's end or an error.
    // In a section at offset 100 with length 10 and m_position 8, a request for 5 bytes reads 2,
    // from file offset 108.
    std::streamsize xsgetn(char* destination, std::streamsize count) override {
        std::streamsize done = 0;
        // A byte held by underflow goes out first. m_position already counts it, so reading on
        // from the file without it would lose it.
        if (count > 0 && gptr() < egptr()) {
            *destination = *gptr();
            gbump(1);
            done = 1;
        }
        while (done < count && m_position < m_length) {
            const std::uint64_t wanted = std::min<std::uint64_t>(
                static_cast<std::uint64_t>(count - done), m_length - m_position);
            const ReadableFile::Read got =
                m_file.ReadAt(m_offset + m_position, destination + done, wanted);
            if (got.error != 0) {
                int none = 0;
                // The exchange succeeds only while the slot holds 0, so the first error stays even
                // when several sections fail at once.
                m_readError.compare_exchange_strong(none, got.error);
                break;
            }
            if (got.count == 0) break;  // the file is shorter than it was
            m_position += got.count;
            done += static_cast<std::streamsize>(got.count);
        }
        return done;
    }

    // Serves peeks and single-character reads by holding one byte in the get area. That area is
    // empty when xsgetn is called here, so the byte comes from the file.
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (xsgetn(&m_single, 1) != 1) return traits_type::eof();
        setg(&m_single, &m_single, &m_single + 1);
        return traits_type::to_int_type(m_single);
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode) override {
        // m_position runs ahead of the reader by the held byte. After one peek at the start it is
        // 1 with 1 unread, so the current place is 0.
        const auto unread = static_cast<std::uint64_t>(egptr() - gptr());
        std::int64_t base = 0;
        if (direction == std::ios_base::cur) base = static_cast<std::int64_t>(m_position - unread);
        if (direction == std::ios_base::end) base = static_cast<std::int64_t>(m_length);
        const std::int64_t target = base + offset;
        // A target equal to m_length is allowed, as seeking to the end to measure the section
        // needs it.
        if (target < 0 || static_cast<std::uint64_t>(target) > m_length) {
            return pos_type(off_type(-1));
        }
        // Drops the held byte, which would otherwise be delivered at the new position. A plain
        // position query drops it too, and m_position steps back so that the byte is read again.
        setg(nullptr, nullptr, nullptr);
        m_position = static_cast<std::uint64_t>(target);
        return pos_type(target);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }

private:
    const ReadableFile& m_file;
    const std::uint64_t m_offset;
    const std::uint64_t m_length;
    std::atomic<int>& m_readError;
    // Bytes taken from the file, relative to m_offset and including one still held in m_single.
    std::uint64_t m_position = 0;
    char m_single = 0;
};

class FileSectionStream : public std::iostream {
public:
    FileSectionStream(const ReadableFile& file, std::uint64_t offset, std::uint64_t length,
                      std::atomic<int>& readError)
        : std::iostream(nullptr), m_buffer(file, offset, length, readError) {
        // The base is constructed before m_buffer, so it starts with a null buffer, which sets
        // badbit. Attaching the real buffer here also clears that state.
        rdbuf(&m_buffer);
    }

private:
    FileSectionBuffer m_buffer;
};

}  // namespace

std::unique_ptr<UploadSource> UploadSource::Open(const CString& path) {
    std::unique_ptr<ReadableFile> file = ReadableFile::Open(path);
    if (!file) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<UploadSource>(new UploadSource(std::move(file)));
}

UploadSource::UploadSource(std::unique_ptr<ReadableFile> file) : m_file(std::move(file)) {}

std::shared_ptr<Aws::IOStream> UploadSource::Section(std::uint64_t offset,
                                                     std::uint64_t length) const {
    return std::make_shared<FileSectionStream>(*m_file, offset, length, m_readError);
}

bool UploadSource::Unchanged(const CString& path) const {
    return m_file->StillNamedBy(path);
}

const char16_t* RemoveUploadedFile(const CString& path) {
    switch (RemoveClearingReadOnly(path)) {
        case FileRemoval::kRemoved:
            return nullptr;
        case FileRemoval::kNotFound:
            return u"File successfully uploaded, but the local file failed to delete: File not "
                   u"found";
        case FileRemoval::kAccessDenied:
            return u"File successfully uploaded, but the local file failed to delete: Access "
                   u"denied";
        case FileRemoval::kFailed:
            break;
    }
    return u"File successfully uploaded, but the local file failed to delete.";
}
