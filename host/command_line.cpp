/*
 * Turns the program's arguments into FmhostOptions and a script stream into parsed calls.
 * ParseCommandLine walks the arguments once, an option with a value also consuming the next
 * argument, and checks after the walk that mode and calls fit together. Calls from the command
 * line stay as unparsed text in the options, while ReadCallScript parses each line as it reads it,
 * so that an error can name the line.
 */
#include "host/command_line.h"

#include <cctype>
#include <limits>

namespace fmhost {
namespace {

// A whole decimal number within [least, greatest].
long ParseWhole(const std::string& option, const std::string& text, long least, long greatest) {
    size_t used = 0;
    long value = 0;
    try {
        // std::stol throws when it finds no number or the number does not fit a long. Zero
        // characters used then makes the test below refuse the text.
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // std::stol also accepts leading blanks, a sign and trailing text. The digit test refuses " 7"
    // and "+7", and the length test refuses "12x", where only 2 of 3 characters are used.
    if (text.empty() || used != text.size() || !std::isdigit(static_cast<unsigned char>(text[0])) ||
        value < least || value > greatest) {
        throw UsageError(option + " wants a number from " + std::to_string(least) + " to " +
                         std::to_string(greatest) + ", not \"" + text + "\"");
    }
    return value;
}

// The first character that is not a blank decides, so an indented # line is skipped too.
bool IsSkipped(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

}  // namespace

const char* const kFmhostUsage = R"(usage:
  fmhost [--plugin PATH] [--host-version N] [--quote] CALL...
  fmhost [--plugin PATH] [--host-version N] [--quote] --script FILE
  fmhost [--plugin PATH] --string ID
  fmhost [--plugin PATH] [--host-version N] --list

Loads the module (default: the built Velkora.fmx), sends it the init message with host
version N (default 57), makes every call in order, sends the shutdown message and prints one
line per call: the answer text in UTF-8.

A CALL is written as in a calculation: NAME or NAME( ARG ; ARG ; ... ). An ARG is a text in
double quotes (\" \\ \r \n \t stand for a quote, a backslash, CR, LF and tab), a number
(optional sign, digits, optional fraction) or nothing at all (an empty text). NAME and NAME()
pass no argument, NAME( "" ) one empty text, NAME( ; ) two.

  --plugin PATH       the module to load
  --host-version N    the host's extension version, 0 to 65535
  --quote             print each answer in double quotes, with CR, LF, tab, quote and
                      backslash escaped as in an ARG, so that every answer is one line
  --script FILE       read one CALL per line; blank lines and lines starting with # are skipped
  --string ID         print the module's answer to the get-string message for ID (0 to 255)
  --list              print the registered functions (function, id, name, prototype,
                      description, least and greatest argument counts, flags) and script steps
                      (step, id, name, definition, description, flags), tab-separated

Exit status 0 when every call was made, whatever the module answered; 1 when the module cannot
be loaded, a function is not registered or a call cannot be read; 2 for a wrong command line.
)";

FmhostOptions ParseCommandLine(const std::vector<std::string>& arguments,
                               const std::string& defaultPluginPath) {
    FmhostOptions options;
    options.pluginPath = defaultPluginPath;
    bool modeChosen = false;
    // Each mode option passes through here, so a second one is refused even when it repeats the
    // first, as in "--list --list".
    auto chooseMode = [&](FmhostOptions::Mode mode) {
        if (modeChosen) throw UsageError("--script, --string and --list exclude one another");
        modeChosen = true;
        options.mode = mode;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Moves the loop index on to the value, so the loop does not see it as an argument of its
        // own. The reference argument still names the option, which the error messages use.
        auto value = [&]() -> const std::string& {
            if (i + 1 == arguments.size()) throw UsageError(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            // Returns at once, past the final checks, so help needs no call and overrides a mode
            // chosen earlier. A wrong argument before it has already thrown.
            options.mode = FmhostOptions::Mode::Help;
            return options;
        } else if (argument == "--plugin") {
            options.pluginPath = value();
        } else if (argument == "--host-version") {
            // The range is that of an unsigned 16-bit number but the field is signed: 40000 is
            // stored as -25536, with the same 16 bits.
            options.hostVersion = static_cast<int16_t>(
                ParseWhole(argument, value(), 0, std::numeric_limits<uint16_t>::max()));
        } else if (argument == "--quote") {
            options.quote = true;
        } else if (argument == "--script") {
            chooseMode(FmhostOptions::Mode::Script);
            options.scriptFile = value();
        } else if (argument == "--string") {
            chooseMode(FmhostOptions::Mode::String);
            options.stringId = static_cast<uint8_t>(
                ParseWhole(argument, value(), 0, std::numeric_limits<uint8_t>::max()));
        } else if (argument == "--list") {
            chooseMode(FmhostOptions::Mode::List);
        } else if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
            throw UsageError("unknown option " + argument);
        } else {
            // A word with a single dash, such as "-x", also lands here as a call. ParseCall
            // refuses it, since a name starts with a letter or an underscore.
            options.calls.push_back(argument);
        }
    }
    // Checked after the walk because calls and options may come in either order.
    if (modeChosen && !options.calls.empty()) {
        throw UsageError("calls cannot be given with --script, --string or --list");
    }
    if (!modeChosen && options.calls.empty()) throw UsageError("no call given");
    return options;
}

std::vector<ParsedCall> ReadCallScript(std::istream& script, const std::string& sourceName) {
    std::vector<ParsedCall> calls;
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        // std::getline removes only the LF. The CR of a CRLF script would otherwise appear in the
        // text that a syntax error quotes.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (IsSkipped(line)) continue;
        try {
            calls.push_back(ParseCall(line));
        } catch (const CallSyntaxError& error) {
            // Puts the source and line in front of the parser's message, which already has the
            // column. The first bad line ends the reading, and no calls are returned.
            throw CallSyntaxError(sourceName + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    return calls;
}

}  // namespace fmhost
