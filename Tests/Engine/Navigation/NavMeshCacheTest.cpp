/*
 * These tests cover the file that lets a navigation mesh be built once and loaded afterwards. The
 * cached load compares the input hash stored in the file with that of the current input, and falls
 * back to a build, whose result replaces the file, when the file is missing, stale or damaged.
 * Each test works on a path inside its own temporary directory. The damage cases spoil a good
 * image in memory, write it out, check that a plain load refuses it, and then check that the
 * cached build repairs it.
 */
#include "DetourNavMesh.h"

#include "NavTestMap.h"

#include "Core/Hash/XxHash.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/FileManager.h"
#include "Navigation/NavMeshBuilder.h"
#include "Navigation/NavMeshCache.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NavTestMap;

namespace
{
class NavMeshCacheTest : public ::testing::Test
{
protected:
    // The directory must be declared before the file path, as members are initialised in
    // declaration order and the path is built from it.
    FTempDirectory m_dir{"dav-navcache"};
    FString m_file = m_dir / "Saved/NavMesh.bin";
};

// The tile bytes start right after this header. The cases below also rely on offsets within it:
// the magic at 0, the version at 4 and the checksum at 16.
constexpr int32 HeaderSize = 32;

// Rewrites the header's tile checksum, so a change to the tile gets past the file's own check.
void Reseal(TArray<uint8>& bytes)
{
    // The hash covers only what follows the header, so storing it inside the header does not
    // change it.
    const uint64 hash = FXxHash::Hash64(bytes.GetData() + HeaderSize, bytes.Num() - HeaderSize);
    std::memcpy(bytes.GetData() + 16, &hash, sizeof(hash));
}
}

TEST_F(NavMeshCacheTest, BuildsOnceThenLoads)
{
    const FNavMeshBuildInput input = MakeInput();
    // The flag starts as the opposite of what is expected, so a call that never writes it would
    // fail the check.
    bool fromCache = true;
    TSharedPtr<FRecastNavMeshData> built = FNavMeshBuilder::BuildOrLoadCached(input, MakeSettings(), m_file, &fromCache);
    ASSERT_TRUE(built.IsValid());
    EXPECT_FALSE(fromCache);
    ASSERT_TRUE(FFileManager::Get().FileExists(m_file));

    TSharedPtr<FRecastNavMeshData> loaded = FNavMeshBuilder::BuildOrLoadCached(input, MakeSettings(), m_file, &fromCache);
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_TRUE(fromCache);
    // The tile must come back byte for byte, not merely give similar answers.
    EXPECT_EQ(loaded->GetTileData(), built->GetTileData());
    EXPECT_EQ(loaded->GetInputHash(), built->GetInputHash());

    // the loaded mesh answers as the built one does
    FRecastNavMeshQueries fromBuild(built);
    FRecastNavMeshQueries fromFile(loaded);
    FNavMeshPath a;
    FNavMeshPath b;
    ASSERT_EQ(fromBuild.FindPath(FVector(-1000, -1000, 0), FVector(1500, 0, PlatformHeight), a), ENavigationQueryResult::Success);
    ASSERT_EQ(fromFile.FindPath(FVector(-1000, -1000, 0), FVector(1500, 0, PlatformHeight), b), ENavigationQueryResult::Success);
    ASSERT_EQ(a.PathPoints.Num(), b.PathPoints.Num());
    for (int32 i = 0; i < a.PathPoints.Num(); ++i) EXPECT_EQ(a.PathPoints[i].Location, b.PathPoints[i].Location);
}

TEST_F(NavMeshCacheTest, ChangedInputRebuilds)
{
    bool fromCache = true;
    ASSERT_TRUE(FNavMeshBuilder::BuildOrLoadCached(MakeInput(), MakeSettings(), m_file, &fromCache).IsValid());
    FNavMeshBuildInput changed = MakeInput();
    // A box added to the map changes the geometry, and with it the input hash, while the file path
    // stays the same.
    changed.AddBox(FBox(FVector(-1500, -1500, 0), FVector(-1300, -1300, 300)));
    FLogCapture capture;
    TSharedPtr<FRecastNavMeshData> rebuilt = FNavMeshBuilder::BuildOrLoadCached(changed, MakeSettings(), m_file, &fromCache);
    ASSERT_TRUE(rebuilt.IsValid());
    EXPECT_FALSE(fromCache);
    EXPECT_TRUE(capture.Contains("built from other input", "LogNavigation"));
    // the file now holds the new mesh
    TSharedPtr<FRecastNavMeshData> loaded;
    EXPECT_EQ(FNavMeshCache::Load(m_file, FNavMeshBuilder::ComputeInputHash(changed, MakeSettings()), loaded), ENavMeshCacheResult::Loaded);
    // The variable still holds the mesh from the load above, so the null check after this shows
    // that a refused load clears its output.
    EXPECT_EQ(FNavMeshCache::Load(m_file, FNavMeshBuilder::ComputeInputHash(MakeInput(), MakeSettings()), loaded), ENavMeshCacheResult::OutOfDate);
    EXPECT_FALSE(loaded.IsValid());
}

TEST_F(NavMeshCacheTest, MissingFileIsQuiet)
{
    TSharedPtr<FRecastNavMeshData> loaded;
    FLogCapture capture;
    EXPECT_EQ(FNavMeshCache::Load(m_file, 1, loaded), ENavMeshCacheResult::Missing);
    // Having no file yet is normal on a first run, so it must not be logged as a problem.
    EXPECT_EQ(capture.Count("", "LogNavigation", ELogVerbosity::Warning), 0);
}

TEST_F(NavMeshCacheTest, DamagedFilesAreRefusedAndRebuilt)
{
    struct FCase
    {
        const char* name;
        void (*spoil)(TArray<uint8>&);
        const char* logText;
    };
    // The cases go deeper step by step: length, magic and version, checksum, and then the tile's
    // own structure, which can be reached only if the checksum matches again.
    const FCase cases[] = {
        {"empty", [](TArray<uint8>& b) { b.Empty(); }, "truncated"},
        {"header cut short", [](TArray<uint8>& b) { b.SetNum(HeaderSize - 5); }, "truncated"},
        {"tile cut short", [](TArray<uint8>& b) { b.SetNum(b.Num() / 2); }, "truncated"},
        {"bytes appended", [](TArray<uint8>& b) { b.Add(0); }, "truncated or padded"},
        {"wrong magic", [](TArray<uint8>& b) { b[0] ^= 0xFF; }, "not a navigation cache"},
        {"newer version", [](TArray<uint8>& b) { b[4] = 99; }, "not a navigation cache"},
        {"flipped tile byte", [](TArray<uint8>& b) { b[HeaderSize + 200] ^= 0x10; }, "checksum"},
        {"tile with a wrong count, resealed", [](TArray<uint8>& b) {
             dtMeshHeader header;
             // Copying the struct out and back avoids reading it through a pointer into a byte
             // array that may not be aligned for it.
             std::memcpy(&header, b.GetData() + HeaderSize, sizeof(header));
             // One more polygon in the header makes the sizes it implies disagree with the bytes
             // that are there.
             header.polyCount += 1;
             std::memcpy(b.GetData() + HeaderSize, &header, sizeof(header));
             Reseal(b);
         }, "damaged tile"},
        {"polygon vertex out of range, resealed", [](TArray<uint8>& b) {
             dtMeshHeader header;
             std::memcpy(&header, b.GetData() + HeaderSize, sizeof(header));
             // Polygons follow the tile header and the vertices, each block rounded up to 4 bytes,
             // with 12 bytes for a vertex of three floats. With a 100-byte tile header and 10
             // vertices, the offset is 32 + 100 + 120 = 252.
             const int32 polysOffset = HeaderSize + ((sizeof(dtMeshHeader) + 3) & ~3) + ((12 * header.vertCount + 3) & ~3);
             dtPoly poly;
             std::memcpy(&poly, b.GetData() + polysOffset, sizeof(poly));
             // The block sizes stay right this time, so only a check of the index against the
             // vertex count can catch this.
             poly.verts[0] = 0xFFFF;
             std::memcpy(b.GetData() + polysOffset, &poly, sizeof(poly));
             Reseal(b);
         }, "damaged tile"},
    };
    const FNavMeshBuildInput input = MakeInput();
    const uint64 hash = FNavMeshBuilder::ComputeInputHash(input, MakeSettings());
    TSharedPtr<FRecastNavMeshData> good = FNavMeshBuilder::Build(input, MakeSettings());
    ASSERT_TRUE(good.IsValid());
    TArray<uint8> goodBytes;
    FNavMeshCache::WriteToMemory(*good, goodBytes);

    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, leaving the good image whole for the next.
        TArray<uint8> bytes = goodBytes;
        c.spoil(bytes);
        ASSERT_TRUE(FFileHelper::SaveArrayToFile(bytes, m_file));
        FLogCapture capture;
        TSharedPtr<FRecastNavMeshData> loaded;
        EXPECT_EQ(FNavMeshCache::Load(m_file, hash, loaded), ENavMeshCacheResult::Corrupt);
        EXPECT_FALSE(loaded.IsValid());
        EXPECT_TRUE(capture.Contains(c.logText, "LogNavigation", ELogVerbosity::Warning)) << *FString::Join(capture.Texts(), "\n");

        bool fromCache = true;
        // The damaged file is still on disk at this point, so this call has to get past it.
        TSharedPtr<FRecastNavMeshData> rebuilt = FNavMeshBuilder::BuildOrLoadCached(input, MakeSettings(), m_file, &fromCache);
        ASSERT_TRUE(rebuilt.IsValid());
        EXPECT_FALSE(fromCache);
        // Equal bytes also show that building the same input twice gives the same tile.
        EXPECT_EQ(rebuilt->GetTileData(), good->GetTileData());
        // A plain load with the same hash now works, which proves that the rebuild replaced the
        // damaged file.
        EXPECT_EQ(FNavMeshCache::Load(m_file, hash, loaded), ENavMeshCacheResult::Loaded);
    }
}
