// Reads a call written as in a calculation: NAME or NAME( ARG ; ARG ; ... ).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fmhost {

struct CallArgument {
    enum class Kind { Text, Number };
    Kind kind = Kind::Text;
    std::string value;  // the text (UTF-8, escapes resolved) or the number as written
    bool operator==(const CallArgument& other) const {
        return kind == other.kind && value == other.value;
    }
};

struct ParsedCall {
    std::string name;
    std::vector<CallArgument> arguments;
};

class CallSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An argument is a text in double quotes (\" \\ \r \n \t), a number (optional sign, digits,
// optional fraction) or nothing (an empty text). `NAME` and `NAME()` pass no argument,
// `NAME( ; )` two empty ones. Throws CallSyntaxError saying what is wrong and where.
ParsedCall ParseCall(std::string_view text);

}  // namespace fmhost
