// fmhost: loads a module, sends it the host's messages and makes calculation calls through it.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/answer_format.h"
#include "host/call_parser.h"
#include "host/command_line.h"
#include "host/plugin_loader.h"
#include "host/utf.h"

namespace {

// Scripts can tell the two failures apart: 2 means the command line was refused before any module
// was loaded, 1 that reading the calls, loading or running failed.
constexpr int kExitCannotRun = 1;
constexpr int kExitUsage = 2;

// Keeps the arguments in the order written, since the module addresses parameters by position.
// AddNumber throws on a value that is not a decimal number, which ends the run.
fmhost::ParameterVector ToParameters(const fmhost::ParsedCall& call) {
    fmhost::ParameterVector parameters;
    for (const fmhost::CallArgument& argument : call.arguments) {
        if (argument.kind == fmhost::CallArgument::Kind::Number) {
            parameters.AddNumber(argument.value);
        } else {
            // AddText is overloaded for UTF-8 and UTF-16; the explicit view picks the UTF-8 one,
            // which fits the bytes of the parsed call.
            parameters.AddText(std::string_view(argument.value));
        }
    }
    return parameters;
}

std::string Printable(const std::u16string& text, bool quote) {
    return quote ? fmhost::QuoteAnswer(text) : fmhost::Utf16ToUtf8(text);
}

// Either source yields the whole list or throws: one malformed call on the command line means that
// none of them is made.
std::vector<fmhost::ParsedCall> ReadCalls(const fmhost::FmhostOptions& options) {
    if (options.mode == fmhost::FmhostOptions::Mode::Script) {
        std::ifstream script(options.scriptFile);
        if (!script) throw fmhost::CallSyntaxError("cannot read " + options.scriptFile);
        return fmhost::ReadCallScript(script, options.scriptFile);
    }
    std::vector<fmhost::ParsedCall> calls;
    for (const std::string& text : options.calls) calls.push_back(fmhost::ParseCall(text));
    return calls;
}

void RunCalls(fmhost::LoadedPlugin& plugin, const fmhost::FmhostOptions& options,
              const std::vector<fmhost::ParsedCall>& calls) {
    // The answer to the init message does not stop the run. It is kept for the NotRegistered text,
    // where it helps to explain why a function is absent from the table.
    const int64_t accepted = plugin.Init(options.hostVersion);
    try {
        for (const fmhost::ParsedCall& call : calls) {
            const fmhost::CallResult result = plugin.Call(call.name, ToParameters(call));
            // Flushing after each answer keeps it ahead of the error line for the same call when
            // both streams share a terminal, and preserves it if a later call crashes the process.
            std::cout << Printable(result.answer, options.quote) << '\n' << std::flush;
            // A nonzero return code is reported, but the remaining calls still run and the exit
            // status stays 0.
            if (result.returnCode != 0) {
                std::cerr << "fmhost: " << call.name << " answered the host with "
                          << result.returnCode << '\n';
            }
        }
    } catch (const fmhost::NotRegistered& error) {
        // The module gets its shutdown message before the error travels on. Calls made before the
        // unknown name have already printed their answers.
        plugin.Shutdown(options.hostVersion);
        throw fmhost::NotRegistered(std::string(error.what()) + " (the init message answered " +
                                    std::to_string(accepted) + ")");
    }
    plugin.Shutdown(options.hostVersion);
}

void List(fmhost::LoadedPlugin& plugin, int16_t hostVersion) {
    // The tables are filled by the module while it handles the init message, so they must be read
    // after Init and before Shutdown.
    plugin.Init(hostVersion);
    char flags[16];
    for (const fmhost::RegisteredFunction& row : fmhost::RegisteredFunctions()) {
        // Flags are padded to at least four hex digits: 5 prints as 0x0005. A function row has
        // eight tab-separated columns, a step row six.
        std::snprintf(flags, sizeof flags, "0x%04X", row.flags);
        std::cout << "function\t" << row.id << '\t' << fmhost::EscapeField(row.name) << '\t'
                  << fmhost::EscapeField(row.prototype) << '\t'
                  << fmhost::EscapeField(row.description) << '\t' << row.minArgs << '\t'
                  << row.maxArgs << '\t' << flags << '\n';
    }
    for (const fmhost::RegisteredScriptStep& row : fmhost::RegisteredScriptSteps()) {
        std::snprintf(flags, sizeof flags, "0x%04X", row.flags);
        std::cout << "step\t" << row.id << '\t' << fmhost::EscapeField(row.name) << '\t'
                  << fmhost::EscapeField(row.definition) << '\t'
                  << fmhost::EscapeField(row.description) << '\t' << flags << '\n';
    }
    plugin.Shutdown(hostVersion);
}

int Run(const fmhost::FmhostOptions& options) {
    using Mode = fmhost::FmhostOptions::Mode;
    // Calls are read before the module is touched, so a bad script makes no call at all.
    const std::vector<fmhost::ParsedCall> calls =
        options.mode == Mode::Calls || options.mode == Mode::Script
            ? ReadCalls(options)
            : std::vector<fmhost::ParsedCall>();
    // The module stays loaded until this object leaves scope, also when a call below throws, so
    // results must not be used through it after Run returns.
    fmhost::LoadedPlugin plugin(options.pluginPath);
    switch (options.mode) {
        case Mode::String:
            std::cout << Printable(plugin.GetString(options.stringId), options.quote) << '\n';
            break;
        case Mode::List:
            List(plugin, options.hostVersion);
            break;
        // Covers Calls and Script, whose lists were read above; Help never gets here because main
        // answers it first. The String mode asks for its text without sending init or shutdown.
        default:
            RunCalls(plugin, options, calls);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    fmhost::FmhostOptions options;
    try {
        // The program name in argv[0] is left out. Only UsageError leads to the usage text and
        // exit code 2.
        options = fmhost::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                           FMHOST_DEFAULT_PLUGIN);
    } catch (const fmhost::UsageError& error) {
        std::cerr << "fmhost: " << error.what() << "\n\n" << fmhost::kFmhostUsage;
        return kExitUsage;
    }
    if (options.mode == fmhost::FmhostOptions::Mode::Help) {
        std::cout << fmhost::kFmhostUsage;
        return 0;
    }
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::cerr << "fmhost: " << error.what() << '\n';
        return kExitCannotRun;
    }
}
