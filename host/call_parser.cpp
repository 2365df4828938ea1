/*
 * Parses one call text by recursive descent, with a single cursor that each reading step leaves
 * just past the piece it consumed. Read takes the name, then an optional argument list in
 * parentheses, and accepts nothing but blanks after it. Errors leave through Fail as
 * CallSyntaxError with the cursor as the reported column, so a method has to put the cursor on the
 * offending place before it fails.
 */
#include "host/call_parser.h"

#include <cctype>

#include "host/decimal.h"

namespace fmhost {
namespace {

// Keeps a view and not a copy, so the text must outlive the reader. The cursor at_ may equal
// text_.size() but never passes it.
class CallReader {
public:
    explicit CallReader(std::string_view text) : text_(text) {}

    ParsedCall Read() {
        ParsedCall call;
        SkipBlanks();
        call.name = ReadName();
        SkipBlanks();
        if (Peek('(')) {
            ++at_;
            call.arguments = ReadArguments();
            SkipBlanks();
        }
        if (at_ != text_.size()) Fail("unexpected text after the call");
        return call;
    }

private:
    // Columns are bytes counted from 1: for "1x" the name fails with at_ at 0 and the message says
    // column 1.
    [[noreturn]] void Fail(const std::string& what) const {
        throw CallSyntaxError(what + " at column " + std::to_string(at_ + 1) + " of \"" +
                              std::string(text_) + "\"");
    }

    bool Peek(char c) const { return at_ < text_.size() && text_[at_] == c; }

    void SkipBlanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }

    static bool IsNameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
    }

    std::string ReadName() {
        const size_t start = at_;
        if (at_ >= text_.size() ||
            !(std::isalpha(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) {
            Fail("expected a function name");
        }
        while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    std::vector<CallArgument> ReadArguments() {
        std::vector<CallArgument> arguments;
        SkipBlanks();
        // Without this test NAME() would enter the loop and yield one empty text instead of no
        // argument.
        if (Peek(')')) {
            ++at_;
            return arguments;
        }
        for (;;) {
            SkipBlanks();
            arguments.push_back(ReadArgument());
            SkipBlanks();
            if (Peek(';')) {
                ++at_;
            } else if (Peek(')')) {
                ++at_;
                return arguments;
            } else if (at_ == text_.size()) {
                Fail("missing )");
            } else {
                Fail("expected ; or )");
            }
        }
    }

    CallArgument ReadArgument() {
        if (at_ == text_.size()) Fail("missing )");
        // An empty place leaves the separator for ReadArguments to consume. In "( ; )" the first
        // pass stops at the semicolon and the second at the parenthesis, which gives two empty
        // texts.
        if (Peek(';') || Peek(')')) return CallArgument{CallArgument::Kind::Text, std::string()};
        if (Peek('"')) return CallArgument{CallArgument::Kind::Text, ReadQuoted()};
        return CallArgument{CallArgument::Kind::Number, ReadNumber()};
    }

    std::string ReadQuoted() {
        ++at_;
        std::string value;
        while (at_ < text_.size() && text_[at_] != '"') {
            if (text_[at_] != '\\') {
                value += text_[at_++];
                continue;
            }
            // A backslash at the very end leaves the cursor at the end, so the check after the
            // loop reports unterminated text and nothing is read past the view.
            if (++at_ == text_.size()) break;
            switch (text_[at_]) {
                case '"':
                    value += '"';
                    break;
                case '\\':
                    value += '\\';
                    break;
                case 'r':
                    value += '\r';
                    break;
                case 'n':
                    value += '\n';
                    break;
                case 't':
                    value += '\t';
                    break;
                default:
                    Fail(std::string("unknown escape \\") + text_[at_]);
            }
            ++at_;
        }
        if (at_ == text_.size()) Fail("unterminated text");
        ++at_;
        return value;
    }

    std::string ReadNumber() {
        const size_t start = at_;
        // Takes everything up to a separator or blank as one word, so "12abc" is refused whole and
        // not read as 12 with a remainder.
        while (at_ < text_.size() && text_[at_] != ';' && text_[at_] != ')' &&
               !std::isspace(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
        const std::string_view word = text_.substr(start, at_ - start);
        if (!IsDecimalNumber(word)) {
            // Goes back so that the reported column is where the word starts, not where it ends.
            at_ = start;
            Fail("expected a text in double quotes or a number");
        }
        return std::string(word);
    }

    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace

ParsedCall ParseCall(std::string_view text) {
    return CallReader(text).Read();
}

}  // namespace fmhost
