// The game module's floors: the table in Source/RKGame/README.md ("## Layers") puts each folder on a
// floor, and a header includes only headers of its own floor and below (source files include what they
// like). The exceptions listed under the table are the only upward includes allowed, and each must
// still occur, so the list shrinks as they are cured. Folders on one floor may include each other, but
// not both ways: that is a header cycle too.
#include "Core/Misc/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Stands for the headers that lie directly in the module folder. The table must spell it the same
// way, as FolderOf returns this very string.
const char* const RootFolderName = "(root)";

// What ReadLayerTable makes of the README. Faults are collected here instead of reported at once,
// so that the parser can be tested on plain text without failing the test that runs it.
struct FLayerTable
{
    // A larger number is a higher floor. A folder listed twice keeps the first number.
    std::map<std::string, int> FloorOf;                          // folder -> floor
    std::set<std::pair<std::string, std::string>> Exceptions;   // header -> include, both module-relative
    std::vector<std::string> Errors;                             // what the table itself gets wrong
};

fs::path ModuleDir()
{
    return fs::path(*FPaths::ProjectDir()) / "Source" / "RKGame";
}

// A file that can't be opened gives an empty string, not an error. For the README this means an
// empty table, which SetUp then catches.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Goes through the text line by line and remembers whether it is inside the Layers section; rows
// and exceptions elsewhere are passed over.
FLayerTable ReadLayerTable(const std::string& readme)
{
    FLayerTable table;
    std::istringstream lines(readme);
    std::string line;
    bool bInSection = false;
    // The first cell must be a number, which skips the heading row and the dashes. Only the second
    // cell is captured, so names in backticks in a later cell are not taken for folders.
    const std::regex row(R"(^\|\s*(\d+)\s*\|([^|]*)\|)");
    const std::regex name("`([^`]+)`");
    // The colon after the second name is part of the form; a line without it is not read as an
    // exception.
    const std::regex exception(R"(^- `([^`]+)` includes `([^`]+)`:)");
    while (std::getline(lines, line))
    {
        // Any second-level heading ends the section unless it is Layers itself. A line starting
        // with ### doesn't match, so a subsection stays inside.
        if (line.rfind("## ", 0) == 0)
        {
            bInSection = line == "## Layers";
            continue;
        }
        if (!bInSection) continue;
        std::smatch m;
        if (std::regex_search(line, m, row))
        {
            const int floor = std::stoi(m[1].str());
            const std::string folders = m[2].str();
            for (auto it = std::sregex_iterator(folders.begin(), folders.end(), name); it != std::sregex_iterator(); ++it)
            {
                const std::string folder = (*it)[1].str();
                // emplace doesn't overwrite: with Pawn on floor 2 and again on 3, it stays on 2
                // and the second entry becomes an error.
                if (!table.FloorOf.emplace(folder, floor).second)
                    table.Errors.push_back("folder " + folder + " is on two floors");
            }
        }
        else if (std::regex_search(line, m, exception))
        {
            table.Exceptions.emplace(m[1].str(), m[2].str());
        }
    }
    return table;
}

// The first part of the path: Pawn/Sub/X.h gives Pawn, X.h gives (root). It looks for a forward
// slash, which is why callers pass generic_string.
std::string FolderOf(const std::string& moduleRelative)
{
    const size_t slash = moduleRelative.find('/');
    return slash == std::string::npos ? RootFolderName : moduleRelative.substr(0, slash);
}

// The game-module header an include names, module-relative, as the compiler finds it: beside the
// including file first, then from the module's root. Empty for a header of another module.
std::string ResolveInclude(const fs::path& moduleDir, const fs::path& includer, const std::string& name)
{
    // With an error code, a candidate that can't be examined counts as no file instead of
    // throwing.
    std::error_code ec;
    // The order decides when both exist: a header beside the including file hides one of the same
    // name under the module's root.
    for (const fs::path& candidate : {includer.parent_path() / name, moduleDir / name})
    {
        // Both paths are made canonical so that dots are gone before the folder is taken:
        // Pawn/../Loot/X.h becomes Loot/X.h. Otherwise FolderOf would answer Pawn.
        if (fs::is_regular_file(candidate, ec))
            return fs::relative(fs::weakly_canonical(candidate), fs::weakly_canonical(moduleDir)).generic_string();
    }
    return {};
}

struct FHeaderInclude
{
    std::string Header;   // module-relative
    std::string Include;  // module-relative
};

// Includes within one folder are left out, as they can't cross a floor. The text is searched
// without preprocessing, so an include under an inactive condition counts too.
std::vector<FHeaderInclude> GatherCrossFolderIncludes(const fs::path& moduleDir)
{
    std::vector<FHeaderInclude> result;
    // Anchored at the start of the line, so an include behind comment slashes is not seen; those
    // in angle brackets don't match either.
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(moduleDir))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
        const std::string header = fs::relative(entry.path(), moduleDir).generic_string();
        std::istringstream lines(ReadFile(entry.path()));
        std::string line;
        std::smatch m;
        while (std::getline(lines, line))
        {
            if (!std::regex_search(line, m, include)) continue;
            const std::string target = ResolveInclude(moduleDir, entry.path(), m[1].str());
            if (!target.empty() && FolderOf(target) != FolderOf(header)) result.push_back({header, target});
        }
    }
    // Directories are walked in no fixed order. Sorting keeps the failure messages, and the
    // example the cycle test picks, the same from run to run.
    std::sort(result.begin(), result.end(), [](const FHeaderInclude& a, const FHeaderInclude& b) {
        return a.Header != b.Header ? a.Header < b.Header : a.Include < b.Include;
    });
    return result;
}

// Each test gets a fresh object, so the README and the headers are read anew for each.
class LayersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::is_directory(m_moduleDir)) << m_moduleDir;
        m_table = ReadLayerTable(ReadFile(m_moduleDir / "README.md"));
        // An empty table must stop the test: the floor check skips folders it doesn't know and
        // would pass without having checked anything.
        ASSERT_FALSE(m_table.FloorOf.empty()) << "no layer table under \"## Layers\" in Source/RKGame/README.md";
        m_includes = GatherCrossFolderIncludes(m_moduleDir);
    }

    fs::path m_moduleDir = ModuleDir();
    FLayerTable m_table;
    std::vector<FHeaderInclude> m_includes;
};

TEST_F(LayersTest, EveryFolderWithHeadersHasOneFloorAndEveryListedFolderExists)
{
    for (const std::string& error : m_table.Errors) ADD_FAILURE() << error;
    std::set<std::string> foldersWithHeaders;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_moduleDir))
    {
        // A folder with only source files needs no floor, since the rule concerns headers.
        if (entry.is_regular_file() && entry.path().extension() == ".h")
            foldersWithHeaders.insert(FolderOf(fs::relative(entry.path(), m_moduleDir).generic_string()));
    }
    for (const std::string& folder : foldersWithHeaders)
        EXPECT_TRUE(m_table.FloorOf.count(folder)) << "Source/RKGame/" << folder << " has headers but no floor in the layer table";
    for (const auto& [folder, floor] : m_table.FloorOf)
        EXPECT_TRUE(folder == RootFolderName || fs::is_directory(m_moduleDir / folder))
            << "the layer table names " << folder << ", which is not a folder of Source/RKGame";
}

// Equal floors pass here; whether they include each other both ways is the next test's matter.
TEST_F(LayersTest, NoHeaderIncludesAHeaderOfAFloorAbove)
{
    for (const FHeaderInclude& inc : m_includes)
    {
        const std::string from = FolderOf(inc.Header);
        const std::string to = FolderOf(inc.Include);
        if (!m_table.FloorOf.count(from) || !m_table.FloorOf.count(to)) continue;  // the test above names them
        const int fromFloor = m_table.FloorOf.at(from);
        const int toFloor = m_table.FloorOf.at(to);
        // An exception frees one exact pair of header and include. Another header of the same
        // folder with the same include still fails.
        if (toFloor > fromFloor && !m_table.Exceptions.count({inc.Header, inc.Include}))
        {
            ADD_FAILURE() << "Source/RKGame/" << inc.Header << " includes \"" << inc.Include << "\": " << from << " (floor "
                          << fromFloor << ") is below " << to << " (floor " << toFloor
                          << "); forward-declare, or move the shared type down (Source/RKGame/README.md, Layers)";
        }
    }
}

// Looks at all folder pairs, not just those on one floor. Listed exceptions are left out, or an
// allowed upward include and the normal one downward would look like a cycle.
TEST_F(LayersTest, FoldersOnOneFloorDoNotIncludeEachOtherBothWays)
{
    std::map<std::pair<std::string, std::string>, std::string> firstInclude;  // (from, to) -> an example
    for (const FHeaderInclude& inc : m_includes)
    {
        if (m_table.Exceptions.count({inc.Header, inc.Include})) continue;
        // emplace keeps the first include found for a pair of folders, so the message shows one
        // example, not a full list.
        firstInclude.emplace(std::make_pair(FolderOf(inc.Header), FolderOf(inc.Include)), inc.Header + " includes " + inc.Include);
    }
    for (const auto& [edge, example] : firstInclude)
    {
        const auto back = firstInclude.find({edge.second, edge.first});
        // A cycle is in the map twice, as A to B and as B to A. Comparing the names reports it
        // once.
        if (edge.first < edge.second && back != firstInclude.end())
            ADD_FAILURE() << "header cycle between " << edge.first << " and " << edge.second << ": " << example << ", and "
                          << back->second;
    }
}

// Compared with the includes that cross folders, so an exception naming two headers of one folder
// would fail here as well.
TEST_F(LayersTest, EveryListedExceptionStillOccurs)
{
    for (const auto& [header, include] : m_table.Exceptions)
    {
        const bool bOccurs = std::any_of(m_includes.begin(), m_includes.end(), [&](const FHeaderInclude& inc) {
            return inc.Header == header && inc.Include == include;
        });
        EXPECT_TRUE(bOccurs) << "the layer table's exception \"" << header << " includes " << include
                             << "\" no longer occurs: take it off the list";
    }
}

// Needs no files. Rows of the right form stand before and after the section, so a parser that
// ignored the headings would put Weapons on floor 9 and take a second exception.
TEST(LayersTableTest, ReadsFloorsAndExceptionsOfItsOwnSectionOnly)
{
    const FLayerTable table = ReadLayerTable("# RKGame\n"
                                             "| 1 | `CoreTypes` | not this table |\n"
                                             "## Layers\n"
                                             "| floor | folders | what |\n"
                                             "|---|---|---|\n"
                                             "| 1 | `(root)` `CoreTypes` | types |\n"
                                             "| 2 | `Pawn` | pawns |\n"
                                             "| 3 | `Pawn` | twice |\n"
                                             "- `Pawn/QPawn.h` includes `Weapons/QWeapon.h`: why\n"
                                             "## Next\n"
                                             "| 9 | `Weapons` | after the section |\n"
                                             "- `A/B.h` includes `C/D.h`: after the section\n");
    EXPECT_EQ(table.FloorOf, (std::map<std::string, int>{{"(root)", 1}, {"CoreTypes", 1}, {"Pawn", 2}}));
    EXPECT_EQ(table.Exceptions, (std::set<std::pair<std::string, std::string>>{{"Pawn/QPawn.h", "Weapons/QWeapon.h"}}));
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(table.Errors.size(), 1u);
    EXPECT_EQ(table.Errors[0], "folder Pawn is on two floors");
}

}  // namespace
