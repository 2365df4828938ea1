/*
 * Cuts an HTTP/1.x byte stream into messages. HeadLength tells the caller when a head is complete,
 * the two parsers fill an HttpHead from it through SplitHead, and BodyEnd::ForRequest or
 * ForResponse picks the body framing from those fields. The resulting BodyEnd is a small state
 * machine: Take must get the bytes after the head in arrival order, in pieces of whatever size,
 * and its state carries over from one call to the next.
 */
#include "tests/support/http_framing.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace velkora::test {
namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, so bytes above 0x7f go through unsigned char
        // first.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // A carriage return is dropped at the back only, which lets TakeChunked split lines at '\n'
    // and lose the '\r' here.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Succeeds only when the whole trimmed text is a number: "12x", "-1", an empty text and a value
// too large for size_t all fail.
bool ParseNumber(std::string_view text, size_t& value, int base) {
    text = Trim(text);
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

// Splits the head into its start line and fields; false for a field without a colon.
bool SplitHead(std::string_view raw, std::string_view& startLine, HttpHead& head) {
    head.raw.assign(raw);
    head.fields.clear();
    size_t lineEnd = raw.find("\r\n");
    if (lineEnd == std::string_view::npos) return false;
    // This view points into the caller's raw bytes, not into head.raw, so it lasts only as long as
    // they do.
    startLine = raw.substr(0, lineEnd);
    size_t at = lineEnd + 2;
    while (at < raw.size()) {
        size_t end = raw.find("\r\n", at);
        // An empty line closes the head; whatever follows it is not parsed.
        if (end == std::string_view::npos || end == at) break;
        std::string_view line = raw.substr(at, end - at);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return false;
        head.fields.emplace_back(std::string(Trim(line.substr(0, colon))),
                                 std::string(Trim(line.substr(colon + 1))));
        at = end + 2;
    }
    return true;
}

}  // namespace

std::optional<std::string> HttpHead::Field(std::string_view name) const {
    for (const auto& [fieldName, value] : fields) {
        if (EqualNoCase(fieldName, name)) return value;
    }
    return std::nullopt;
}

// Looks through every field of that name, unlike Field, because a list may be spread over repeated
// fields. In "gzip, chunked" the second round matches "chunked".
bool HttpHead::HasToken(std::string_view name, std::string_view token) const {
    for (const auto& [fieldName, value] : fields) {
        if (!EqualNoCase(fieldName, name)) continue;
        std::string_view rest = value;
        while (!rest.empty()) {
            size_t comma = rest.find(',');
            if (EqualNoCase(Trim(rest.substr(0, comma)), token)) return true;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return false;
}

size_t HeadLength(std::string_view data) {
    size_t end = data.find("\r\n\r\n");
    return end == std::string_view::npos ? 0 : end + 4;
}

bool ParseRequestHead(std::string_view raw, HttpHead& head) {
    std::string_view startLine;
    if (!SplitHead(raw, startLine, head)) return false;
    size_t space = startLine.find(' ');
    if (space == std::string_view::npos || space == 0) return false;
    // For "GET /a HTTP/1.1" space is 3 and version is 6, so the target is the 2 characters from
    // index 4, "/a".
    size_t version = startLine.find(" HTTP/1.", space + 1);
    if (version == std::string_view::npos) return false;
    head.method.assign(startLine.substr(0, space));
    head.target.assign(startLine.substr(space + 1, version - space - 1));
    head.status = 0;
    return true;
}

bool ParseResponseHead(std::string_view raw, HttpHead& head) {
    std::string_view startLine;
    if (!SplitHead(raw, startLine, head)) return false;
    // "HTTP/1.1 200" is 12 characters long, with the status code at index 9; the size check keeps
    // that substr in range.
    if (startLine.substr(0, 7) != "HTTP/1." || startLine.size() < 12) return false;
    size_t status = 0;
    if (!ParseNumber(startLine.substr(9, 3), status, 10)) return false;
    head.status = static_cast<int>(status);
    head.method.clear();
    head.target.clear();
    return true;
}

BodyEnd BodyEnd::Empty() {
    return BodyEnd(State::kDone);
}

BodyEnd BodyEnd::Length(size_t bytes) {
    // A zero length must start out done, since the caller may have no further bytes to pass to
    // Take.
    BodyEnd body(bytes == 0 ? State::kDone : State::kLength);
    body.remaining_ = bytes;
    // Keeps the full length for KnownLength while remaining_ counts down.
    body.knownLength_ = bytes;
    return body;
}

BodyEnd BodyEnd::Chunked() {
    return BodyEnd(State::kChunkSize);
}

BodyEnd BodyEnd::UntilClose() {
    return BodyEnd(State::kUntilClose);
}

std::optional<BodyEnd> BodyEnd::ForRequest(const HttpHead& request) {
    // Chunked framing is checked first, so it wins over a Content-Length in the same head.
    if (request.HasToken("Transfer-Encoding", "chunked")) return Chunked();
    if (auto length = request.Field("Content-Length")) {
        size_t bytes = 0;
        if (!ParseNumber(*length, bytes, 10)) return std::nullopt;
        return Length(bytes);
    }
    // A request with neither field has no body; a response in that case runs until the close.
    return Empty();
}

std::optional<BodyEnd> BodyEnd::ForResponse(const HttpHead& response,
                                            const std::string& requestMethod) {
    // These answers have no body whatever their fields say: one to HEAD may carry the
    // Content-Length that a GET would have had. This check must therefore come before the fields
    // are read.
    if (requestMethod == "HEAD" || response.status / 100 == 1 || response.status == 204 ||
        response.status == 304) {
        return Empty();
    }
    if (response.HasToken("Transfer-Encoding", "chunked")) return Chunked();
    if (auto length = response.Field("Content-Length")) {
        size_t bytes = 0;
        if (!ParseNumber(*length, bytes, 10)) return std::nullopt;
        return Length(bytes);
    }
    return UntilClose();
}

size_t BodyEnd::Take(std::string_view data) {
    switch (state_) {
        case State::kDone:
            return 0;
        case State::kUntilClose:
            return data.size();
        case State::kLength: {
            // With 10 bytes remaining and 15 given, 10 are taken; the other 5 belong to whatever
            // follows this body.
            size_t taken = std::min(data.size(), remaining_);
            remaining_ -= taken;
            if (remaining_ == 0) state_ = State::kDone;
            return taken;
        }
        default:
            return TakeChunked(data);
    }
}

// Counts the framing as part of the body: "4\r\nabcd\r\n0\r\n\r\n" takes 14 bytes, passing through
// size, data, data end, size and trailer to done. A line or chunk cut off by the end of data
// resumes on the next call through line_ and remaining_.
size_t BodyEnd::TakeChunked(std::string_view data) {
    size_t at = 0;
    while (at < data.size() && state_ != State::kDone) {
        if (state_ == State::kChunkData) {
            size_t taken = std::min(data.size() - at, remaining_);
            remaining_ -= taken;
            at += taken;
            if (remaining_ == 0) {
                state_ = State::kChunkDataEnd;
                line_.clear();
            }
            continue;
        }
        char c = data[at++];
        if (c != '\n') {
            line_ += c;
            // Bounds the memory that a line without an end can use.
            if (line_.size() > 4096) {
                broken_ = true;
                state_ = State::kDone;
            }
            continue;
        }
        std::string_view line = Trim(line_);
        if (state_ == State::kChunkSize) {
            size_t size = 0;
            // The size is hexadecimal and an extension after ';' is ignored: "1a;x=y" gives 26.
            if (!ParseNumber(line.substr(0, line.find(';')), size, 16)) {
                broken_ = true;
                state_ = State::kDone;
            } else if (size == 0) {
                state_ = State::kTrailer;
            } else {
                state_ = State::kChunkData;
                remaining_ = size;
            }
        } else if (state_ == State::kChunkDataEnd) {
            // Only a line break may follow the chunk's data; other text means the size was wrong.
            if (!line.empty()) {
                broken_ = true;
                state_ = State::kDone;
            } else {
                state_ = State::kChunkSize;
            }
        } else if (line.empty()) {
            state_ = State::kDone;
        }
        line_.clear();
    }
    return at;
}

}  // namespace velkora::test
