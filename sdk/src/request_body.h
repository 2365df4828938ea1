#pragma once

// The SHA-256 of a request body read in chunks, so a large upload is never held in memory.

#include <istream>
#include <optional>
#include <string>

namespace Aws {
namespace Internal {

// Lower-case hex of the SHA-256 of the stream from its start to its end; the stream is
// rewound to its start afterwards. nullopt when it cannot be read.
std::optional<std::string> Sha256HexOfStream(std::istream& stream);

}  // namespace Internal
}  // namespace Aws
