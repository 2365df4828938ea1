// fmhost's command line and call scripts.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/call_parser.h"
#include "host/plugin_loader.h"

namespace fmhost {

constexpr int16_t kDefaultHostVersion = kHostExtensionVersion;

struct FmhostOptions {
    enum class Mode { Calls, Script, String, List, Help };
    Mode mode = Mode::Calls;
    std::string pluginPath;
    int16_t hostVersion = kDefaultHostVersion;
    bool quote = false;
    std::vector<std::string> calls;
    std::string scriptFile;
    uint8_t stringId = 0;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program name. Throws UsageError.
FmhostOptions ParseCommandLine(const std::vector<std::string>& arguments,
                               const std::string& defaultPluginPath);

// One call per line; blank lines and lines starting with # are skipped. Throws CallSyntaxError
// naming the source and line.
std::vector<ParsedCall> ReadCallScript(std::istream& script, const std::string& sourceName);

extern const char* const kFmhostUsage;

}  // namespace fmhost
