// Every saved input of every fuzz target goes through the target again: the seeds made from the
// system's own messages and blobs (Fuzz/Seeds), what the fuzzers kept, minimized (Fuzz/Corpus), and
// each input that once crashed, hung or tripped a sanitizer (Fuzz/Crashes). A reader that breaks on
// one of them again fails (or, under the sanitizers, stops) this test, with the file named.
#include "FuzzTargets.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Misc/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const char* const InputFolders[] = {"Seeds", "Corpus", "Crashes"};

fs::path FuzzRoot()
{
    return fs::path(*FPaths::ProjectDir()) / "Fuzz";
}

std::vector<fs::path> SavedInputs(const char* target)
{
    std::vector<fs::path> files;
    for (const char* folder : InputFolders)
    {
        const fs::path dir = FuzzRoot() / folder / target;
        if (!fs::is_directory(dir)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        {
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzCorpusTest : public ::testing::TestWithParam<const char*>
{
};
}

TEST_P(FuzzCorpusTest, EverySavedInputIsReadWithoutHarm)
{
    const DavFuzz::FFuzzTarget* target = DavFuzz::FindFuzzTarget(GetParam());
    ASSERT_NE(target, nullptr);
    // the seeds are what the fuzzers start from: without them the folder names went wrong
    ASSERT_TRUE(fs::is_directory(FuzzRoot() / "Seeds" / GetParam())) << (FuzzRoot() / "Seeds" / GetParam()).string();
    FLogCapture log;  // the refusals stay out of the test's output
    for (const fs::path& file : SavedInputs(GetParam()))
    {
        SCOPED_TRACE(file.string());
        const std::vector<uint8_t> bytes = ReadFile(file);
        EXPECT_EQ(target->Run(bytes.data(), bytes.size()), 0);
        log.Clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpusTest, ::testing::Values("ArchiveReaders", "TaggedProperties", "ProfileBlob", "Join", "RemoteCall", "TelemetryValues", "FeatStrings", "NimbrelReplies", "SessionDirectoryReplies"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
