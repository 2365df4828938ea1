// How fmhost writes a host text on one line.
#pragma once

#include <string>
#include <string_view>

namespace fmhost {

// The text in double quotes, with CR, LF, tab, quote and backslash as \r \n \t \" \\ (UTF-8).
std::string QuoteAnswer(std::u16string_view text);

// A field of a tab-separated line: CR, LF, tab and backslash as \r \n \t \\ (UTF-8).
std::string EscapeField(std::u16string_view text);

}  // namespace fmhost
