#include "sdk/src/part_stream.h"

namespace Aws {
namespace Internal {

PartStream::PartStream(DownloadTarget& target, PartRange& part)
    : Aws::IOStream(nullptr), m_writer(target, part) {
    part.written = 0;
    rdbuf(&m_writer);
}

std::streamsize PartStream::Writer::xsputn(const char* data, std::streamsize count) {
    const auto size = static_cast<std::uint64_t>(count);
    // A service that sends more than the range asked for must not write over the next part.
    if (size > m_part.length - m_part.written) return 0;
    if (!m_target.WriteAt(m_part.offset + m_part.written, data, static_cast<std::size_t>(size))) {
        return 0;
    }
    m_part.written += size;
    return count;
}

PartStream::Writer::int_type PartStream::Writer::overflow(int_type character) {
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(0);
    const char byte = traits_type::to_char_type(character);
    return xsputn(&byte, 1) == 1 ? character : traits_type::eof();
}

}  // namespace Internal
}  // namespace Aws
