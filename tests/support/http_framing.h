// Just enough HTTP/1.1 framing for the fault proxy: where a message head ends, what it says,
// and where the body that follows it ends (Content-Length, chunked, or until the close).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velkora::test {

struct HttpHead {
    std::string raw;     // the head as received, its closing blank line included
    std::string method;  // requests only
    std::string target;  // requests only: path and query as sent
    int status = 0;      // answers only
    std::vector<std::pair<std::string, std::string>> fields;

    // The first field of that name (compared without regard to case), or nullopt.
    std::optional<std::string> Field(std::string_view name) const;
    bool HasToken(std::string_view name, std::string_view token) const;
};

// Length of the head at the start of data (through "\r\n\r\n"), or 0 while it is incomplete.
size_t HeadLength(std::string_view data);
// Parses a complete head; false when its start line or a field is malformed.
bool ParseRequestHead(std::string_view raw, HttpHead& head);
bool ParseResponseHead(std::string_view raw, HttpHead& head);

// Follows a body as its bytes arrive and says where it ends.
class BodyEnd {
public:
    static BodyEnd Empty();
    static BodyEnd Length(size_t bytes);
    static BodyEnd Chunked();
    static BodyEnd UntilClose();
    // The framing of a request body, and of an answer to a request with that method.
    static std::optional<BodyEnd> ForRequest(const HttpHead& request);
    static std::optional<BodyEnd> ForResponse(const HttpHead& response,
                                              const std::string& requestMethod);

    // How many of these bytes belong to the body; fewer than given once it is complete.
    // Malformed chunk framing ends it and sets Broken().
    size_t Take(std::string_view data);
    bool Done() const { return state_ == State::kDone; }
    bool Broken() const { return broken_; }
    bool EndsAtClose() const { return state_ == State::kUntilClose; }
    // Total body bytes when the framing says so up front (Content-Length), else nullopt.
    std::optional<size_t> KnownLength() const { return knownLength_; }

private:
    enum class State {
        kDone,
        kLength,
        kUntilClose,
        kChunkSize,
        kChunkData,
        kChunkDataEnd,
        kTrailer
    };
    explicit BodyEnd(State state) : state_(state) {}
    size_t TakeChunked(std::string_view data);

    State state_;
    size_t remaining_ = 0;
    std::optional<size_t> knownLength_;
    std::string line_;
    bool broken_ = false;
};

}  // namespace velkora::test
