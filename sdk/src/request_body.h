// A request body read from its stream: its length, rewinding before each attempt, and its
// SHA-256 read in chunks, so a large upload is never held in memory.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace Aws {
namespace Internal {

// The length from the stream's start to its end; the stream is left at its start.
std::optional<std::int64_t> BodyLength(std::istream& body);

// Back to the start, clearing an end-of-file state; false when the stream cannot seek.
bool RewindBody(std::istream& body);

// Lower-case hex of the SHA-256 of the stream from its start to its end; the stream is
// rewound to its start afterwards. nullopt when it cannot be read.
std::optional<std::string> Sha256HexOfStream(std::istream& stream);

}  // namespace Internal
}  // namespace Aws
