// Which streaming chunks a cooked package goes to.
#include "CoreGame/QAssignStreamingChunk.h"

#include <gtest/gtest.h>

// Known chunks win outright. Engine packages go to 0 in either case, and generic ones to 1, plus
// the map's chunk if its name matches a prefix. Other packages go by their own prefix or the
// map's, and to 0 when neither matches.
TEST(QAssignStreamingChunkTest, ChunksByPackageMapAndKnownChunks)
{
    // The order matters: a prefix's chunk is its index plus 2, so Yard is 2, Harbour 3 and
    // Downtown 4.
    const FQStreamingChunkMapPrefixes prefixes = {FString("Sample_Yard"), FString("Sample_Harbour"), FString("Sample_Downtown")};
    struct FCase
    {
        const char* package;
        const char* map;
        TArray<int32> known;
        TArray<int32> expected;
    };
    const FCase cases[] = {
        {"/Engine/BasicShapes/Cube", "/Game/Maps/Sample_Downtown", {}, {0}},
        {"/engine/Fonts/Tiny", "/Game/Maps/Sample_Yard", {}, {0}},
        {"/Game/Generic/Props/Crate", "/Game/Maps/Sample_Downtown_01", {}, {1, 4}},
        {"/Game/Generic/Props/Crate", "/Game/Maps/sample_downtown", {1}, {1}},
        {"/Game/Generic/Props/Crate", "/Game/Maps/Sample_Downtown", {0}, {0}},
        {"/Game/Generic/Props/Crate", "/Game/Maps/Menu", {}, {1}},
        {"/Game/Maps/Sample_Harbour_Docks", "/Game/Maps/Menu", {}, {3}},
        {"/Game/Props/Barrel", "/Game/Maps/Sample_Yard", {}, {2}},
        {"/Game/Props/Barrel", "/Game/Maps/Menu", {}, {0}},
    };
    for (const FCase& c : cases)
    {
        TArray<int32> chunks;
        QAssignStreamingChunk(c.package, c.map, c.known, chunks, prefixes);
        EXPECT_EQ(chunks, c.expected) << c.package << " in " << c.map;
    }
}
