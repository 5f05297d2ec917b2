/*
 * Loads the sample map as a dedicated server would, builds its navigation and checks the meshes
 * and paths against known places of the map. The fixture sets up config, content root and saved
 * directory before a world is loaded, and destroys its worlds before that setup is taken down
 * again. Most tests go through LoadSample and then ask for paths with FindPath, whose corner
 * points PathEntersRectXY compares with rectangles seen from above. The saved directory is shared
 * by the whole suite, so a navigation cache written by one test can be found by a later one.
 * Changes to a world only mark its navigation dirty; the rebuild comes with the next world tick,
 * which the tests run themselves.
 */
#include "Components/CapsuleComponent.h"
#include "Content/AssetPaths.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformProcess.h"
#include "Engine/MapLoader.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavGeometryExport.h"
#include "Navigation/NavModifierVolume.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastNavMesh.h"

#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

// Ground an agent pays fifty times over to cross.
class UNavArea_SampleCostly : public UNavArea
{
    DECLARE_CLASS(UNavArea_SampleCostly, UNavArea)
public:
    // The mesh's default query filter takes this cost over; the path test below reads it back as
    // 50.
    explicit UNavArea_SampleCostly(const FObjectInitializer& init) : Super(init) { DefaultCost = 50.f; }
};
IMPLEMENT_CLASS(UNavArea_SampleCostly, "/Script/EngineTests", CLASS_None)

namespace
{
// The sample map's pieces the paths must meet (see Content/Maps/Sample.json).
const FVector2D BuildingAMin(-2600, -600), BuildingAMax(-1400, 600);
// Rectangles are given as their lower and upper corner on both axes, since PathEntersRectXY finds
// nothing in one whose corners are swapped.
const FVector2D RampMin(3200, 1000), RampMax(3800, 2000);
const FVector2D StairsMin(-3000, 3200), StairsMax(-2600, 3600);
// The tops are goals on the upper surface; their Z tells an end up there from one on the ground at
// Z 0.
const FVector PlatformTop(3500, 2500, 200);
const FVector TerraceTop(-3500, 3500, 200);
const FVector IslandTop(6000, -5000, 300);

// Walks along each segment in small steps and tests the points, ignoring Z, so passing above or
// below a rectangle counts as entering it. A path of fewer than two points has no segment and
// enters nothing.
bool PathEntersRectXY(const FNavMeshPath& path, const FVector2D& min, const FVector2D& max)
{
    for (int32 i = 0; i + 1 < path.PathPoints.Num(); ++i)
    {
        const FVector a = path.PathPoints[i].Location, b = path.PathPoints[i + 1].Location;
        // The step count is rounded down: a segment 12 long gets 2 steps and is tested at 0, 6 and
        // 12. Steps therefore stay under 10 units, and a corner cut shorter than that may go
        // unnoticed. At least one step keeps the division below valid for short or vertical
        // segments.
        const int32 steps = FMath::Max(1, static_cast<int32>((b - a).Size2D() / 5.f));
        for (int32 s = 0; s <= steps; ++s)
        {
            const FVector p = a + (b - a) * (static_cast<float>(s) / steps);
            // The borders do not count, so a path running exactly along a wall has not entered the
            // building.
            if (p.X > min.X && p.X < max.X && p.Y > min.Y && p.Y < max.Y) return true;
        }
    }
    return false;
}
}

class SampleMapNavigationTest : public ::testing::Test
{
protected:
    // Made once before the first test, because SetUp dereferences it for each of them.
    static void SetUpTestSuite() { s_saved = std::make_unique<FTempDirectory>("dav-samplenav"); }
    static void TearDownTestSuite() { s_saved.reset(); }

    void SetUp() override
    {
        // the checkout's own config and content; the caches go to a directory of this suite
        FConfigCacheIni::InitializeConfigSystem(FPaths::ProjectConfigDir(), *s_saved / "Config");
        FAssetPaths::SetContentRootForTests("");
        FPaths::SetSavedDirOverride(FString(s_saved->Path().string()));
        FMapLoader::Install();
        FGameThreadTasks::Reset();
    }
    // The worlds go first, while the config and the saved directory they ran with are still in
    // place; the collection then follows their destruction.
    void TearDown() override
    {
        for (UWorld* world : m_worlds) world->DestroyWorld();
        CollectGarbage();
        FGameThreadTasks::Reset();
        FPaths::SetSavedDirOverride(FString());
        FConfigCacheIni::Reset();
    }
    // The sample map as the server opens it: streamed level shown, navigation built.
    UWorld* LoadSample(bool bShowStreamedLevels = true)
    {
        FString error;
        UWorld* world = FMapLoader::LoadWorld("/Game/Maps/Sample", EWorldType::Game, error);
        EXPECT_NE(world, nullptr) << *error;
        if (!world) return nullptr;
        // Registered before anything else can fail, so TearDown destroys the world even when a
        // test ends early.
        m_worlds.Add(world);
        world->SetNetMode(NM_DedicatedServer);
        world->InitializeActorsForPlay(FURL());
        // Must come before Build, or the mesh would be made without the streamed level's geometry.
        if (bShowStreamedLevels) world->UpdateLevelStreaming();
        EXPECT_NE(world->GetNavigationSystem(), nullptr);
        if (world->GetNavigationSystem()) world->GetNavigationSystem()->Build();
        return world;
    }
    // Needs a world that has a navigation system; the mesh is the one of the first agent, with
    // radius 34.
    static ARecastNavMesh* MainNavMesh(UWorld* world) { return Cast<ARecastNavMesh>(world->GetNavigationSystem()->GetMainNavData()); }
    // With partial paths allowed, an unreachable goal still gives a successful result that is
    // marked partial; without them the same query fails.
    static FPathFindingResult FindPath(UWorld* world, const FVector& start, const FVector& end, bool bAllowPartial = true)
    {
        FPathFindingQuery query(nullptr, *MainNavMesh(world), start, end);
        query.bAllowPartialPaths = bAllowPartial;
        return world->GetNavigationSystem()->FindPathSync(query);
    }

    static std::unique_ptr<FTempDirectory> s_saved;
    TArray<UWorld*> m_worlds;
};

std::unique_ptr<FTempDirectory> SampleMapNavigationTest::s_saved;

TEST_F(SampleMapNavigationTest, GeometryFacesOutOfEveryPiece)
{
    UWorld* world = LoadSample(false);
    ASSERT_NE(world, nullptr);
    TArray<const FWorldGeometryShape*> shapes;
    for (const FWorldGeometryShape& shape : world->PersistentLevel->StaticGeometry) shapes.Add(&shape);
    // Loaded directly rather than shown, which is enough to read its shapes.
    ULevel* yard = FMapLoader::LoadLevel(world, FName("/Game/Maps/Sample_Yard"));
    ASSERT_NE(yard, nullptr);
    for (const FWorldGeometryShape& shape : yard->StaticGeometry) shapes.Add(&shape);
    EXPECT_GE(shapes.Num(), 20);
    // every piece is convex: each triangle faces away from the middle of the piece's corners
    for (const FWorldGeometryShape* shape : shapes)
    {
        FNavMeshBuildInput input;
        FNavGeometryExport::ExportShape(*shape, input);
        // Stops here for a shape without triangles, before the division by the number of corners.
        ASSERT_GT(input.GetNumTriangles(), 0) << *shape->Name.ToString();
        FVector centre = FVector::ZeroVector;
        for (const FVector& v : input.Vertices) centre += v;
        // Corners that are listed several times shift this average but can not move it out of a
        // convex piece, so it still serves as an inner point.
        centre /= static_cast<float>(input.Vertices.Num());
        for (int32 t = 0; t < input.GetNumTriangles(); ++t)
        {
            const FVector& a = input.Vertices[input.Indices[t * 3]];
            const FVector& b = input.Vertices[input.Indices[t * 3 + 1]];
            const FVector& c = input.Vertices[input.Indices[t * 3 + 2]];
            // The cross product is the triangle's normal, and its dot product with the way from
            // the centre to the triangle is positive when it faces outwards. For a = (0,0,1), b =
            // (1,0,1), c = (0,1,1) and a centre at (0.5,0.5,0.5) the normal is (0,0,1) and the
            // result 0.5; with b and c swapped it is -0.5. A triangle without area gives 0 and
            // fails too.
            EXPECT_GT(((b - a) ^ (c - a)) | ((a + b + c) / 3.f - centre), 0.f) << *shape->Name.ToString() << " triangle " << t;
        }
    }
}

TEST_F(SampleMapNavigationTest, BothAgentsBuildFromTheSampleMap)
{
    UWorld* world = LoadSample();
    ASSERT_NE(world, nullptr);
    UNavigationSystem* navSys = world->GetNavigationSystem();
    // Fatal on a mismatch, as the lines below index both agents.
    ASSERT_EQ(navSys->GetNavDataSet().Num(), 2);
    EXPECT_STREQ(*navSys->GetSupportedAgents()[0].Name.ToString(), "Humanoid");
    EXPECT_STREQ(*navSys->GetSupportedAgents()[1].Name.ToString(), "Large");
    EXPECT_FLOAT_EQ(Cast<ARecastNavMesh>(navSys->GetNavDataForAgentIndex(1))->AgentRadius, 70.f);
    EXPECT_TRUE(navSys->IsNavigationBuilt());
    EXPECT_EQ(navSys->GetNavDataForProps(FNavAgentProperties(34, 144)), navSys->GetNavDataForAgentIndex(0));
    // Radius 60 is too wide for the first agent's mesh but fits within the second one's 70.
    EXPECT_EQ(navSys->GetNavDataForProps(FNavAgentProperties(60, 200)), navSys->GetNavDataForAgentIndex(1));
    const FBox bounds = MainNavMesh(world)->GetNavMeshBounds();
    EXPECT_LT(bounds.Min.X, -7900.f);
    EXPECT_GT(bounds.Max.Y, 7900.f);
}

TEST_F(SampleMapNavigationTest, ACharactersMovementPicksTheMeshBuiltForItsCapsule)
{
    UWorld* world = LoadSample();
    ASSERT_NE(world, nullptr);
    UNavigationSystem* navSys = world->GetNavigationSystem();
    ACharacter* character = world->SpawnActor<ACharacter>();
    ASSERT_NE(character, nullptr);
    UCharacterMovementComponent* movement = character->GetCharacterMovement();
    struct FCase
    {
        // Half heights, while the agents are matched by full height: 72 here is the 144 of the
        // humanoid, and 88 becomes 176, which is too tall for it.
        float Radius, HalfHeight;
        int32 ExpectedAgent;
    };
    const FCase cases[] = {
        {34, 72, 0},   // the humanoid's own size
        {30, 60, 0},   // smaller: still the humanoid's mesh
        {34, 88, 1},   // too tall for the humanoid
        {60, 100, 1},  // too wide for it
    };
    for (const FCase& c : cases)
    {
        character->GetCapsuleComponent()->SetCapsuleSize(c.Radius, c.HalfHeight);
        // Carries the new capsule size over into the agent properties; without it the lookup would
        // still use the previous case's size.
        movement->UpdateNavAgent();
        // the movement's own properties are what the navigation matches against its agents
        EXPECT_EQ(navSys->GetNavDataForProps(movement->GetNavAgentPropertiesRef()), navSys->GetNavDataForAgentIndex(c.ExpectedAgent))
            << c.Radius << " x " << c.HalfHeight;
    }
}

TEST_F(SampleMapNavigationTest, PathGoesAroundTheBuildingAndUpTheRamp)
{
    UWorld* world = LoadSample();
    ASSERT_NE(world, nullptr);
    const FPathFindingResult result = FindPath(world, FVector(-4000, -500, 0), PlatformTop);
    ASSERT_TRUE(result.IsSuccessful());
    EXPECT_FALSE(result.IsPartial());
    const FNavMeshPath& path = *result.Path;
    // The straight line would cross the building: it climbs 3000 in Y over 7500 in X, so it is at
    // Y 60 where X is -2600 and at Y 540 where X is -1400, both between -600 and 600.
    EXPECT_FALSE(PathEntersRectXY(path, BuildingAMin, BuildingAMax));
    EXPECT_TRUE(PathEntersRectXY(path, RampMin, RampMax));
    // The height shows that the path ends on the platform and not on the ground beside it.
    EXPECT_NEAR(path.GetEndLocation().Z, 200.f, 15.f);
    EXPECT_GT(path.GetLength(), FVector::Dist2D(FVector(-4000, -500, 0), PlatformTop));

    // the terrace is reached by its stairs of 20 cm steps
    const FPathFindingResult stairs = FindPath(world, FVector(0, 2000, 0), TerraceTop);
    ASSERT_TRUE(stairs.IsSuccessful());
    EXPECT_FALSE(stairs.IsPartial());
    EXPECT_TRUE(PathEntersRectXY(*stairs.Path, StairsMin, StairsMax));
    EXPECT_NEAR(stairs.Path->GetEndLocation().Z, 200.f, 15.f);
}

TEST_F(SampleMapNavigationTest, IslandIsOutOfReach)
{
    UWorld* world = LoadSample();
    ASSERT_NE(world, nullptr);
    FNavLocation onIsland;
    // Establishes that the island's top has a mesh of its own, so the partial path below comes
    // from a missing connection and not from a missing goal.
    ASSERT_TRUE(world->GetNavigationSystem()->ProjectPointToNavigation(IslandTop, onIsland));  // ground up there...
    const FPathFindingResult partial = FindPath(world, FVector(0, -5000, 0), IslandTop);
    ASSERT_TRUE(partial.IsSuccessful());
    EXPECT_TRUE(partial.IsPartial());  // ...that no path reaches
    const FVector end = partial.Path->GetEndLocation();
    EXPECT_NEAR(end.Z, 0.f, 15.f);
    // The mesh keeps the agent's radius of 34 away from the face at X 5500, which puts the nearest
    // reachable point at about 5466.
    EXPECT_NEAR(end.X, 5500.f - 34.f, 40.f);  // at the foot of the island's west face
    EXPECT_EQ(FindPath(world, FVector(0, -5000, 0), IslandTop, false).Result, ENavigationQueryResult::Fail);
}

TEST_F(SampleMapNavigationTest, RaycastStopsAtTheMeshEdge)
{
    UWorld* world = LoadSample();
    ASSERT_NE(world, nullptr);
    ARecastNavMesh* navMesh = MainNavMesh(world);
    FVector hit;
    // towards Building_B's north face at Y -1700
    EXPECT_TRUE(ARecastNavMesh::NavMeshRaycast(navMesh, FVector(0, -1000, 0), FVector(0, -2500, 0), hit));
    // The mesh ends one agent radius before the wall, so the ray stops near -1666 rather than at
    // -1700.
    EXPECT_NEAR(hit.Y, -1700.f + 34.f, 25.f);
    EXPECT_NEAR(hit.X, 0.f, 1.f);
    // along open ground nothing stops it
    EXPECT_FALSE(ARecastNavMesh::NavMeshRaycast(navMesh, FVector(1000, -1000, 0), FVector(1000, 1000, 0), hit));
    // An unhindered ray reports its own end point as the hit.
    EXPECT_EQ(hit, FVector(1000, 1000, 0));
    // the edge of the world
    EXPECT_TRUE(navMesh->Raycast(FVector(7000, 6000, 0), FVector(9000, 6000, 0), hit));
    // The same margin applies at the outer border: 8000 less 34 is 7966, well before the ray's end
    // at 9000.
    EXPECT_NEAR(hit.X, 8000.f - 34.f, 25.f);
}

TEST_F(SampleMapNavigationTest, CostlyAreaOnTheStraightLineChangesThePath)
{
    UWorld* world = LoadSample();
    ASSERT_NE(world, nullptr);
    const FVector start(1000, -6000, 0), end(1000, -4000, 0);
    const FPathFindingResult before = FindPath(world, start, end);
    ASSERT_TRUE(before.IsSuccessful());
    EXPECT_NEAR(before.Path->GetLength(), 2000.f, 5.f);

    FActorSpawnParameters params;
    ANavModifierVolume* strip = world->SpawnActor<ANavModifierVolume>(nullptr, FVector(1000, -5000, 0), FRotator::ZeroRotator, params);
    ASSERT_NE(strip, nullptr);
    // The box is relative to the volume's place, so around (1000, -5000) it covers X 200 to 1800
    // and Y -5100 to -4900, the rectangle tested further down.
    strip->SetBrushBounds(FBox(FVector(-800, -100, -200), FVector(800, 100, 200)));
    strip->SetAreaClass(UNavArea_SampleCostly::StaticClass());
    UNavigationSystem* navSys = world->GetNavigationSystem();
    EXPECT_TRUE(navSys->IsNavigationDirty());
    // The tick is what rebuilds the dirty navigation; a path asked for before it would still run
    // on the old mesh.
    world->Tick(LEVELTICK_All, 0.016f);
    EXPECT_FALSE(navSys->IsNavigationDirty());

    ARecastNavMesh* navMesh = MainNavMesh(world);
    const int32 costlyId = navMesh->GetAreaID(UNavArea_SampleCostly::StaticClass());
    // Checked before the casts to uint8, which would turn INDEX_NONE into a plausible looking id.
    ASSERT_NE(costlyId, INDEX_NONE);
    EXPECT_FLOAT_EQ(navMesh->GetDefaultQueryFilter()->GetAreaCost(static_cast<uint8>(costlyId)), 50.f);
    EXPECT_EQ(navMesh->GetPolyAreaID(navMesh->FindNearestPoly(FVector(1000, -5000, 0), FVector(10, 10, 50))), static_cast<uint32>(costlyId));

    const FPathFindingResult after = FindPath(world, start, end);
    ASSERT_TRUE(after.IsSuccessful());
    EXPECT_FALSE(PathEntersRectXY(*after.Path, FVector2D(200, -5100), FVector2D(1800, -4900)));
    // Straight on costs about 1800 + 200 * 50 = 11800, while going round an end of the strip is
    // about 1204 + 200 + 1204 = 2608 long at plain cost, so the detour wins. The limit leaves room
    // for where exactly the path turns.
    EXPECT_GT(after.Path->GetLength(), 2400.f);

    // a filter that prices the area like plain ground walks straight through again
    FSharedNavQueryFilter cheap = MakeShared<FNavigationQueryFilter>(*navMesh->GetDefaultQueryFilter());
    cheap->SetAreaCost(static_cast<uint8>(costlyId), 1.f);
    FPathFindingQuery query(nullptr, *navMesh, start, end, cheap);
    EXPECT_NEAR(navSys->FindPathSync(query).Path->GetLength(), 2000.f, 5.f);
}

TEST_F(SampleMapNavigationTest, AsyncPathArrivesOnALaterPump)
{
    UWorld* world = LoadSample();
    ASSERT_NE(world, nullptr);
    UNavigationSystem* navSys = world->GetNavigationSystem();
    ENavigationQueryResult::Type delivered = ENavigationQueryResult::Invalid;
    FNavPathSharedPtr path;
    int32 calls = 0;
    const FPathFindingQuery query(nullptr, *MainNavMesh(world), FVector(-4000, -500, 0), PlatformTop);
    // The lambda writes to this test's locals by reference, so it has to run before the test
    // returns; the loop below waits for that.
    const uint32 id = navSys->FindPathAsync(FNavAgentProperties(34, 144), query,
                                            FNavPathQueryDelegate::CreateLambda([&](uint32, ENavigationQueryResult::Type result, FNavPathSharedPtr p) {
                                                ++calls;
                                                delivered = result;
                                                path = p;
                                            }));
    ASSERT_NE(id, 0u);
    // The result must not be delivered from inside the request, only by a later pump.
    EXPECT_EQ(calls, 0);
    // Ends at the first delivery; otherwise it gives up after 20000 rounds of at least a
    // millisecond each, some 20 seconds, and the check after it fails instead of hanging.
    for (int32 i = 0; i < 20000 && calls == 0; ++i)
    {
        FGameThreadTasks::Pump();
        if (calls == 0) FPlatformProcess::Sleep(0.001f);
    }
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(delivered, ENavigationQueryResult::Success);
    ASSERT_TRUE(path.IsValid());
    EXPECT_TRUE(PathEntersRectXY(*path, RampMin, RampMax));
    EXPECT_EQ(navSys->GetNumPendingAsyncQueries(), 0);
}

TEST_F(SampleMapNavigationTest, StreamedLevelShownOrHiddenRebuildsTheNavigation)
{
    UWorld* world = LoadSample(false);
    ASSERT_NE(world, nullptr);
    UNavigationSystem* navSys = world->GetNavigationSystem();
    // Counted after LoadSample has built once, so the checks below look only at the rebuilds that
    // follow.
    const int32 buildsBefore = navSys->GetNumBuilds();
    const FVector west(1500, 0, 0), east(2500, 0, 0);  // the yard's wall stands between them, at X 2000
    EXPECT_NEAR(FindPath(world, west, east).Path->GetLength(), 1000.f, 5.f);
    // Taken while the yard is hidden, because the name changes with the geometry that is shown.
    const FString persistentOnly = navSys->GetNavCacheFilename(*navSys->GetMainNavData());

    world->UpdateLevelStreaming();
    ASSERT_TRUE(world->StreamingLevels[0]->IsLevelVisible());
    EXPECT_TRUE(navSys->IsNavigationDirty());
    world->Tick(LEVELTICK_All, 0.016f);
    // Showing the level leads to a single rebuild, made by the tick and not by the streaming
    // update.
    EXPECT_EQ(navSys->GetNumBuilds(), buildsBefore + 1);
    const FPathFindingResult around = FindPath(world, west, east);
    ASSERT_TRUE(around.IsSuccessful());
    EXPECT_FALSE(around.IsPartial());
    EXPECT_GT(around.Path->GetLength(), 2000.f);  // round one end of the 20 m wall
    const FString withYard = navSys->GetNavCacheFilename(*navSys->GetMainNavData());
    EXPECT_NE(withYard, persistentOnly);
    EXPECT_TRUE(std::filesystem::exists(withYard.GetStd()));
    // The build with the yard got a file of its own, so the earlier one is still there to be
    // loaded when the yard is hidden again.
    EXPECT_TRUE(std::filesystem::exists(persistentOnly.GetStd()));

    for (ULevelStreaming* streamed : world->StreamingLevels) streamed->bShouldBeVisible = false;  // every streamed area
    world->UpdateLevelStreaming();
    EXPECT_TRUE(navSys->IsNavigationDirty());
    world->Tick(LEVELTICK_All, 0.016f);
    // A mesh taken from the cache counts as a build as well, so the number rises although the next
    // check finds it loaded.
    EXPECT_EQ(navSys->GetNumBuilds(), buildsBefore + 2);
    EXPECT_TRUE(navSys->WasLoadedFromCache(navSys->GetMainNavData()));  // the persistent level's mesh again
    EXPECT_NEAR(FindPath(world, west, east).Path->GetLength(), 1000.f, 5.f);
}
