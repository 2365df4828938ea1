// Every product folder is one room: its sources and headers include their own room's headers and
// those of the rooms listed for it below, nothing else. tests/ and bench/ are no rooms (they may
// include anything), but no room may include them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

using velkora::test::TempFolder;

namespace fs = std::filesystem;

// The rooms of the layout and the rooms each may use. The S3 layer is three rooms: its public API
// (sdk/include, the SDK's own names), its work (sdk/src), which no room outside sdk/ reaches, and
// the seams that only tests link (sdk/testing), which reach into the work.
const std::map<std::string, std::set<std::string>> kMayUse = {
    {"host_interface", {}},
    {"resources", {"host_interface"}},
    {"platform", {"resources"}},
    {"errors", {"platform"}},
    {"sdk/include", {}},
    {"sdk/src", {"sdk/include"}},
    {"sdk/testing", {"sdk/include", "sdk/src"}},
    {"cloud", {"errors", "platform", "sdk/include"}},
    {"plugin", {"cloud", "errors", "host_interface", "platform", "resources"}},
    {"host", {"host_interface"}},
};

// The folders under the source root that hold the rooms.
const std::vector<std::string> kProductFolders = {
    "cloud", "errors", "host", "host_interface", "platform", "plugin", "resources", "sdk"};

struct Break {
    std::string where;  // file:line
    std::string header;
    std::string headerRoom;
};

bool operator==(const Break& a, const Break& b) {
    return a.where == b.where && a.header == b.header && a.headerRoom == b.headerRoom;
}

std::ostream& operator<<(std::ostream& out, const Break& b) {
    return out << b.where << " " << b.header << " (" << b.headerRoom << ")";
}

// The room of a path relative to the source root: the longest room folder it lies in, else its
// first folder (tests, bench, ...), which is no room that anyone may use.
std::string RoomOf(const std::string& path) {
    std::string room;
    for (const auto& entry : kMayUse) {
        const std::string& folder = entry.first;
        if (path.rfind(folder + "/", 0) == 0 && folder.size() > room.size()) room = folder;
    }
    return room.empty() ? path.substr(0, path.find('/')) : room;
}

bool IsSource(const fs::path& file) {
    static const std::set<std::string> kExtensions = {".c", ".cc", ".cpp", ".h", ".hpp"};
    return kExtensions.count(file.extension().string()) != 0;
}

// Every source and header under the product folders, relative to the root, sorted.
std::vector<std::string> ProductFiles(const fs::path& root) {
    std::vector<std::string> files;
    for (const std::string& folder : kProductFolders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.is_regular_file() && IsSource(entry.path())) {
                files.push_back(entry.path().lexically_relative(root).generic_string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The project file an include names, found as the build finds it: a quoted name first in the
// including file's folder, then in the include path (the source root and the S3 layer's public
// include/). Nothing when it names no file of the tree (a system or library header).
std::optional<std::string> ProjectHeader(const fs::path& root, const std::string& includer,
                                         bool quoted, const std::string& name) {
    std::vector<fs::path> searched;
    if (quoted) searched.push_back((root / includer).parent_path());
    searched.push_back(root);
    searched.push_back(root / "sdk" / "include");
    for (const fs::path& folder : searched) {
        const fs::path candidate = (folder / name).lexically_normal();
        if (!fs::is_regular_file(candidate)) continue;
        const fs::path inTree = candidate.lexically_relative(root);
        if (inTree.empty() || *inTree.begin() == "..") return std::nullopt;
        return inTree.generic_string();
    }
    return std::nullopt;
}

// The includes of the files of `room` that reach a room it may not use.
std::vector<Break> FindBreaks(const fs::path& root, const std::string& room) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    const std::set<std::string>& mayUse = kMayUse.at(room);
    std::vector<Break> breaks;
    for (const std::string& file : ProductFiles(root)) {
        if (RoomOf(file) != room) continue;
        std::ifstream in(root / file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch include;
            if (!std::regex_search(line, include, kInclude)) continue;
            const auto header = ProjectHeader(root, file, include[1] == "\"", include[2]);
            if (!header) continue;
            const std::string headerRoom = RoomOf(*header);
            if (headerRoom != room && mayUse.count(headerRoom) == 0) {
                breaks.push_back({file + ":" + std::to_string(number), *header, headerRoom});
            }
        }
    }
    return breaks;
}

std::string Allowed(const std::string& room) {
    std::string text = room;
    for (const std::string& other : kMayUse.at(room)) text += ", " + other;
    return text;
}

class RoomIncludes : public ::testing::TestWithParam<std::string> {};

TEST_P(RoomIncludes, UseOnlyTheRoomsAllowed) {
    const std::string& room = GetParam();
    const fs::path root = VELKORA_SOURCE_DIR;
    const std::vector<std::string> files = ProductFiles(root);
    ASSERT_TRUE(std::any_of(files.begin(), files.end(),
                            [&](const std::string& file) { return RoomOf(file) == room; }))
        << "no source lies in " << room;
    for (const Break& b : FindBreaks(root, room)) {
        ADD_FAILURE() << b.where << ": includes \"" << b.header << "\" of " << b.headerRoom << "; "
                      << room << " may include only " << Allowed(room);
    }
}

std::vector<std::string> Rooms() {
    std::vector<std::string> rooms;
    for (const auto& entry : kMayUse) rooms.push_back(entry.first);
    return rooms;
}

INSTANTIATE_TEST_SUITE_P(Layout, RoomIncludes, ::testing::ValuesIn(Rooms()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

TEST(Layout, EveryProductFileLiesInARoom) {
    for (const std::string& file : ProductFiles(VELKORA_SOURCE_DIR)) {
        EXPECT_EQ(kMayUse.count(RoomOf(file)), 1u) << file << " lies in no room of the table";
    }
}

// A room that uses itself through others would make the layers a circle.
bool Reaches(const std::string& from, const std::string& to, std::set<std::string>& seen) {
    for (const std::string& next : kMayUse.at(from)) {
        if (next == to) return true;
        if (seen.insert(next).second && Reaches(next, to, seen)) return true;
    }
    return false;
}

TEST(Layout, TheRoomsFormNoCycle) {
    for (const auto& entry : kMayUse) {
        std::set<std::string> seen;
        EXPECT_FALSE(Reaches(entry.first, entry.first, seen)) << entry.first;
    }
}

// A small tree with one allowed include of each kind and the breaks that the check must name.
TEST(Layout, NamesEachWrongIncludeWithItsLine) {
    const TempFolder scratch;
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path root = scratch.Path();
    const std::map<std::string, std::string> tree = {
        {"sdk/include/aws/Client.h", "#pragma once\n#include \"sdk/src/work.h\"\n"},
        {"sdk/src/work.h", "#pragma once\n#include <aws/Client.h>\n"},
        {"errors/error.h", "#pragma once\n"},
        {"cloud/near.h", "#pragma once\n"},
        {"cloud/session.cpp",
         "#include <aws/Client.h>\n"
         "#include \"near.h\"\n"
         "  #  include \"sdk/src/work.h\"\n"
         "// #include \"plugin/entry.h\"\n"
         "#include <string>\n"
         "#include \"errors/error.h\"\n"
         "#include \"plugin/entry.h\"\n"
         "#include \"tests/support/helper.h\"\n"},
        {"plugin/entry.h", "#pragma once\n"},
        {"tests/support/helper.h", "#pragma once\n"},
    };
    for (const auto& file : tree) {
        fs::create_directories((root / file.first).parent_path());
        std::ofstream(root / file.first) << file.second;
    }
    EXPECT_EQ(FindBreaks(root, "cloud"),
              (std::vector<Break>{{"cloud/session.cpp:3", "sdk/src/work.h", "sdk/src"},
                                  {"cloud/session.cpp:7", "plugin/entry.h", "plugin"},
                                  {"cloud/session.cpp:8", "tests/support/helper.h", "tests"}}));
    EXPECT_EQ(FindBreaks(root, "sdk/include"),
              (std::vector<Break>{{"sdk/include/aws/Client.h:2", "sdk/src/work.h", "sdk/src"}}));
    EXPECT_TRUE(FindBreaks(root, "sdk/src").empty());
}

}  // namespace
