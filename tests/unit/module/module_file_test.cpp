// The built module, checked from the file itself with readelf: what it exports, what it needs at
// load time and from where, and the newest glibc symbol version it asks for.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kModule = VELKORA_MODULE_PATH;

// glibc's own libraries: all that the module may need besides the host's library.
const std::set<std::string> kGlibcLibraries = {"libc.so.6",  "libm.so.6",  "libpthread.so.0",
                                               "libdl.so.2", "librt.so.1", "ld-linux-x86-64.so.2"};

// The lines that `readelf OPTIONS MODULE` prints; fails the test when readelf cannot run.
std::vector<std::string> Readelf(const std::string& options) {
    const std::string command = "timeout 60 readelf -W " + options + " '" + kModule + "'";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return lines;
    }
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return lines;
}

// The values in brackets of the dynamic section's entries of a tag: NEEDED, RUNPATH, RPATH.
std::vector<std::string> DynamicEntries(const std::string& tag) {
    std::vector<std::string> values;
    const std::regex entry("\\(" + tag + "\\)\\s+.*\\[(.*)\\]");
    std::smatch match;
    for (const std::string& line : Readelf("--dynamic")) {
        if (std::regex_search(line, match, entry)) values.push_back(match[1]);
    }
    return values;
}

struct DynamicSymbol {
    std::string bind;  // GLOBAL, WEAK, ...
    std::string visibility;
    bool defined = false;
    std::string name;
    std::string version;  // after the @, empty when unversioned
};

std::vector<DynamicSymbol> DynamicSymbols() {
    // "  12: 0000000000000000     0 FUNC    GLOBAL DEFAULT  UND strlen@GLIBC_2.2.5 (2)"
    const std::regex row(
        "^\\s*\\d+:\\s+[0-9a-f]+\\s+\\S+\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)");
    std::vector<DynamicSymbol> symbols;
    std::smatch match;
    for (const std::string& line : Readelf("--dyn-syms")) {
        if (!std::regex_search(line, match, row)) continue;
        DynamicSymbol symbol;
        symbol.bind = match[2];
        symbol.visibility = match[3];
        symbol.defined = match[4] != "UND";
        const std::string name = match[5];
        const size_t at = name.find('@');
        symbol.name = name.substr(0, at);
        symbol.version =
            at == std::string::npos ? "" : name.substr(name.find_first_not_of('@', at));
        symbols.push_back(symbol);
    }
    return symbols;
}

// Weak references of the toolchain's start files and runtime that stay null unless the process
// carries GCC's transactional-memory runtime or profiling: no code of the module calls them.
bool IsToolchainHook(const DynamicSymbol& symbol) {
    return symbol.bind == "WEAK" &&
           (symbol.name.rfind("_ITM_", 0) == 0 || symbol.name.rfind("_ZGTt", 0) == 0 ||
            symbol.name == "__gmon_start__");
}

TEST(ModuleFile, ExportsTheEntryPointAndNothingElse) {
    std::vector<std::string> exported;
    for (const DynamicSymbol& symbol : DynamicSymbols()) {
        if (symbol.defined && symbol.bind != "LOCAL" && symbol.visibility != "HIDDEN") {
            exported.push_back(symbol.name);
        }
    }
    EXPECT_EQ(exported, std::vector<std::string>{"FMExternCallProc"});
}

TEST(ModuleFile, NeedsTheHostLibraryAndGlibcOnly) {
    size_t hostLibraries = 0;
    for (const std::string& library : DynamicEntries("NEEDED")) {
        if (library == "libFMWrapper.so") {
            ++hostLibraries;
        } else {
            EXPECT_EQ(kGlibcLibraries.count(library), 1u) << library;
        }
    }
    EXPECT_EQ(hostLibraries, 1u);
}

TEST(ModuleFile, RunPathIsWhereTheServerKeepsTheHostLibrary) {
    EXPECT_EQ(DynamicEntries("RUNPATH"), std::vector<std::string>{"/opt/FileMaker/lib"});
    EXPECT_TRUE(DynamicEntries("RPATH").empty());
}

TEST(ModuleFile, ImportsOnlyFromGlibcAndTheHost) {
    size_t imports = 0;
    for (const DynamicSymbol& symbol : DynamicSymbols()) {
        if (symbol.defined || IsToolchainHook(symbol)) continue;
        ++imports;
        const bool fromHost = symbol.name.rfind("FM_", 0) == 0 && symbol.version.empty();
        const bool fromGlibc = symbol.version.rfind("GLIBC_", 0) == 0;
        EXPECT_TRUE(fromHost || fromGlibc) << symbol.name << "@" << symbol.version;
    }
    EXPECT_GT(imports, 0u);
}

// "2.35" as {2, 35}.
std::vector<int> VersionNumbers(const std::string& text) {
    std::vector<int> numbers;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, '.');) numbers.push_back(std::stoi(part));
    return numbers;
}

TEST(ModuleFile, AsksForNoGlibcVersionAbove235) {
    const std::regex needed("Name: GLIBC_([0-9.]+)");
    std::smatch match;
    size_t versions = 0;
    for (const std::string& line : Readelf("--version-info")) {
        if (!std::regex_search(line, match, needed)) continue;
        ++versions;
        EXPECT_LE(VersionNumbers(match[1]), (std::vector<int>{2, 35})) << line;
    }
    EXPECT_GT(versions, 0u);
}

}  // namespace
