/*
 * Tests the navigation system from map file to path query, along with the geometry export and the
 * modifier volume that feed it. The fixture writes a map and an engine config with two agents into
 * a temporary directory and points the engine's global paths there, so config must be in place
 * before a navigation system is created. Tests load a world, create its system, build one mesh per
 * agent and then query it. Worlds are tracked in m_worlds and destroyed at teardown unless a test
 * has done so itself. The two plain tests at the end need no world.
 */
#include "Content/AssetPaths.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Misc/Paths.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformProcess.h"
#include "Engine/MapLoader.h"
#include "Navigation/NavArea_Obstacle.h"
#include "Navigation/NavGeometryExport.h"
#include "Navigation/NavModifierVolume.h"
#include "Navigation/NavRelevantInterface.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastNavMesh.h"

#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Exports one navigation link between two world points: the way up onto the fixture's perch.
class ANavTestLinkActor : public AActor, public INavRelevantInterface
{
    DECLARE_CLASS(ANavTestLinkActor, AActor)
public:
    using AActor::AActor;
    // The end points are read when the navigation data is gathered, so a test has to set them
    // before it calls Build.
    void GetNavigationData(FNavigationRelevantData& data) const override { data.AddLink(FNavigationLink(m_left, m_right)); }
    FVector m_left = FVector::ZeroVector;
    FVector m_right = FVector::ZeroVector;
};

// The fixture map: a 30 m floor with a block in the middle, a convex pyramid, a perch floating 3 m up
// (reached by nothing but a link), a hole cut by a null-area volume and an obstacle-area patch.
const char* FixtureMap = R"json({
  "type": "World",
  "geometry": [
    { "type": "box", "name": "Floor", "center": [0, 0, -20], "extent": [1500, 1500, 20] },
    { "type": "box", "name": "Block", "center": [0, 0, 150], "extent": [200, 200, 150] },
    { "type": "convex", "name": "Pyramid", "points": [[600, -1000, 0], [1000, -1000, 0], [1000, -600, 0], [600, -600, 0],
                                                       [800, -800, 150], [800, -800, 10]] },
    { "type": "mesh", "name": "Perch", "vertices": [[-1300, 900, 300], [-900, 900, 300], [-900, 1300, 300], [-1300, 1300, 300]],
      "indices": [0, 1, 2, 0, 2, 3] }
  ],
  "actors": [
    { "class": "/Script/Engine.NavModifierVolume", "name": "Hole", "location": [800, 800, 0],
      "properties": { "BrushBounds": "(Min=(X=-150,Y=-150,Z=-100),Max=(X=150,Y=150,Z=100),IsValid=1)",
                      "AreaClass": "/Script/Engine.NavArea_Null" } },
    { "class": "/Script/Engine.NavModifierVolume", "name": "Mud", "location": [-800, -800, 0],
      "properties": { "BrushBounds": "(Min=(X=-150,Y=-150,Z=-100),Max=(X=150,Y=150,Z=100),IsValid=1)",
                      "AreaClass": "/Script/Engine.NavArea_Obstacle" } }
  ]
})json";

// The order of the entries sets the agent indices the tests use: Small is 0 and supplies the main
// data, Big is 1. Big alone sets a query extent, which lets a test see that the value reaches its
// mesh.
const char* FixtureEngineIni = R"ini([/Script/Engine.NavigationSystem]
+SupportedAgents=(Name="Small",AgentRadius=34,AgentHeight=144,AgentStepHeight=35)
+SupportedAgents=(Name="Big",AgentRadius=70,AgentHeight=250,AgentStepHeight=45,DefaultQueryExtent=(X=120,Y=120,Z=300))
)ini";

// One call of the path delegate, recorded so that a test can check which requests were answered,
// how often and with what.
struct FNavDelivery
{
    uint32 Id = 0;
    ENavigationQueryResult::Type Result = ENavigationQueryResult::Invalid;
    FNavPathSharedPtr Path;
};

// Results arrive while the game thread pumps, so waiting without Pump would never see one. Up to
// 20000 rounds with a 1 ms sleep allow at least 20 seconds for the background search before the
// wait gives up and returns false.
bool PumpUntil(const TArray<FNavDelivery>& deliveries, uint32 id)
{
    for (int32 i = 0; i < 20000; ++i)
    {
        FGameThreadTasks::Pump();
        for (const FNavDelivery& d : deliveries)
        {
            if (d.Id == id) return true;
        }
        FPlatformProcess::Sleep(0.001f);
    }
    return false;
}
}

IMPLEMENT_CLASS(ANavTestLinkActor, "/Script/EngineTests", CLASS_None)

class NavigationSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.Path() / "Content" / "Maps");
        std::filesystem::create_directories(m_dir.Path() / "Config");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before the config system starts on the next line.
        std::ofstream(m_dir.Path() / "Config" / "DefaultEngine.ini") << FixtureEngineIni;
        FConfigCacheIni::InitializeConfigSystem(m_dir / "Config", m_dir / "Saved/Config");
        FAssetPaths::SetContentRootForTests(m_dir / "Content");
        FPaths::SetSavedDirOverride(m_dir / "Saved");
        FMapLoader::Install();
        FGameThreadTasks::Reset();
        WriteMap("Fixture", FixtureMap);
    }
    void TearDown() override
    {
        // Worlds go first, while the paths, config and task queue they were created with are still
        // in place. Garbage collection then runs before those globals are reset for the next test.
        for (UWorld* world : m_worlds) world->DestroyWorld();
        CollectGarbage();
        FGameThreadTasks::Reset();
        FAssetPaths::SetContentRootForTests("");
        FPaths::SetSavedDirOverride(FString());
        FConfigCacheIni::Reset();
    }
    // Writing an existing name replaces the file, which is how a test changes a map between two
    // loads.
    void WriteMap(const char* name, const char* text) { std::ofstream(m_dir.Path() / "Content" / "Maps" / (std::string(name) + ".json")) << text; }
    // Returns null after recording a failure, so callers must check before using the world. The
    // net mode defaults to dedicated server, a mode in which a world gets a navigation system
    // without extra config.
    UWorld* Load(const char* map, ENetMode netMode = NM_DedicatedServer)
    {
        FString error;
        UWorld* world = FMapLoader::LoadWorld(map, EWorldType::Game, error);
        EXPECT_NE(world, nullptr) << *error;
        if (!world) return nullptr;
        m_worlds.Add(world);
        world->SetNetMode(netMode);
        return world;
    }
    // A loaded fixture world with its navigation built.
    UNavigationSystem* LoadAndBuild(UWorld*& outWorld)
    {
        outWorld = Load("Fixture");
        if (!outWorld) return nullptr;
        UNavigationSystem* navSys = UNavigationSystem::CreateNavigationSystem(outWorld);
        EXPECT_TRUE(navSys->Build());
        return navSys;
    }

    FTempDirectory m_dir{"dav-navsys"};
    // Worlds that TearDown still has to destroy. A test that destroys one itself must empty this
    // list, or the same world would be destroyed twice.
    TArray<UWorld*> m_worlds;
};

// Builds the same map name three times: first with no cache, then with a matching cache, then with
// changed geometry.
TEST_F(NavigationSystemTest, BuildsEveryAgentFromTheMapAndCachesIt)
{
    UWorld* world = nullptr;
    UNavigationSystem* navSys = LoadAndBuild(world);
    ASSERT_NE(navSys, nullptr);
    EXPECT_EQ(UNavigationSystem::GetCurrent<UNavigationSystem>(world), navSys);
    EXPECT_EQ(UNavigationSystem::GetNavigationSystem(world->PersistentLevel), navSys);
    ASSERT_EQ(navSys->GetSupportedAgents().Num(), 2);
    ASSERT_EQ(navSys->GetNavDataSet().Num(), 2);
    EXPECT_TRUE(navSys->IsNavigationBuilt());
    EXPECT_EQ(navSys->GetNumBuilds(), 1);

    const char* agents[] = {"Small", "Big"};
    for (int32 i = 0; i < 2; ++i)
    {
        ARecastNavMesh* navMesh = Cast<ARecastNavMesh>(navSys->GetNavDataForAgentIndex(i));
        ASSERT_NE(navMesh, nullptr);
        EXPECT_EQ(navMesh->GetAgentIndex(), i);
        EXPECT_EQ(navSys->GetSupportedAgentIndex(navMesh), i);
        EXPECT_STREQ(*navMesh->GetConfig().Name.ToString(), agents[i]);
        EXPECT_TRUE(navMesh->HasValidNavmesh());
        EXPECT_FALSE(navSys->WasLoadedFromCache(navMesh));
        const FString file = navSys->GetNavCacheFilename(*navMesh);
        // The file name joins map and agent, for example Fixture_Small.navmesh, so the two agents'
        // meshes do not overwrite each other.
        EXPECT_EQ(file, m_dir / (std::string("Saved/NavCache/Fixture_") + agents[i] + ".navmesh").c_str());
        EXPECT_TRUE(std::filesystem::exists(file.GetStd()));
    }
    ARecastNavMesh* big = Cast<ARecastNavMesh>(navSys->GetNavDataForAgentIndex(1));
    EXPECT_FLOAT_EQ(big->AgentRadius, 70.f);
    EXPECT_FLOAT_EQ(big->AgentHeight, 250.f);
    EXPECT_FLOAT_EQ(big->AgentMaxStepHeight, 45.f);
    EXPECT_EQ(big->GetDefaultQueryExtent(), FVector(120, 120, 300));
    EXPECT_NEAR(big->GetRecastNavMeshData()->GetAgentRadius(), 70.f, 1.f);
    EXPECT_EQ(navSys->GetMainNavData(), navSys->GetNavDataForAgentIndex(0));
    // Copied out now because the world and its meshes are destroyed before the comparison.
    const int32 polys = Cast<ARecastNavMesh>(navSys->GetMainNavData())->GetNumPolys();

    // the same map again reads both meshes from the cache
    world->DestroyWorld();
    // The world is already destroyed, so it is dropped from the list before TearDown can reach it
    // again.
    m_worlds.Reset();
    UNavigationSystem* second = LoadAndBuild(world);
    for (ANavigationData* navData : second->GetNavDataSet()) EXPECT_TRUE(second->WasLoadedFromCache(navData));
    EXPECT_EQ(Cast<ARecastNavMesh>(second->GetMainNavData())->GetNumPolys(), polys);

    // a changed map does not match its cache any more
    world->DestroyWorld();
    m_worlds.Reset();
    FString changed(FixtureMap);
    // Widens the block from a half size of 200 to 300 along X. The map name and so the cache file
    // name stay the same, which leaves the content as the reason the cache is refused.
    changed.ReplaceInline("[200, 200, 150]", "[300, 200, 150]");
    WriteMap("Fixture", *changed);
    UNavigationSystem* third = LoadAndBuild(world);
    for (ANavigationData* navData : third->GetNavDataSet()) EXPECT_FALSE(third->WasLoadedFromCache(navData));
}

TEST_F(NavigationSystemTest, GeometryModifiersAndLinksShapeTheMesh)
{
    UWorld* world = Load("Fixture");
    UNavigationSystem* navSys = UNavigationSystem::CreateNavigationSystem(world);
    // Creating the system does not build yet, so the link actor can still be spawned and given its
    // end points in time for the Build below.
    ANavTestLinkActor* link = world->SpawnActor<ANavTestLinkActor>();
    link->m_left = FVector(-700, 1100, 0);
    link->m_right = FVector(-1100, 1100, 300);
    ASSERT_TRUE(navSys->Build());
    ARecastNavMesh* navMesh = Cast<ARecastNavMesh>(navSys->GetMainNavData());
    // A small half extent keeps a projection from snapping to nearby ground. The hole spans 300
    // cm, so a box reaching 20 cm from its centre finds nothing, where a wide one could reach the
    // rim.
    const FVector small(20, 20, 50);

    FNavLocation location;
    EXPECT_TRUE(navSys->ProjectPointToNavigation(FVector(-400, 1200, 0), location, small));
    EXPECT_NEAR(location.Location.Z, 0.f, 15.f);
    // the null volume's hole is no ground; the block's roof is
    EXPECT_FALSE(navSys->ProjectPointToNavigation(FVector(800, 800, 0), location, small)) << *location.Location.ToString();
    EXPECT_TRUE(navSys->ProjectPointToNavigation(FVector(0, 0, 300), location, small));
    // a closed box is surfaces to the voxels, not a solid: its floor is an island no path reaches
    EXPECT_TRUE(navSys->ProjectPointToNavigation(FVector(0, 0, 0), location, small));
    FPathFindingQuery inside(nullptr, *navMesh, FVector(-1000, 0, 0), FVector(0, 0, 0));
    EXPECT_TRUE(navSys->FindPathSync(inside).IsPartial());
    // the pyramid's faces point out: its slopes are walkable ground above the floor
    EXPECT_TRUE(navSys->ProjectPointToNavigation(FVector(800, -700, 75), location, FVector(10, 10, 30)));
    // The face climbs from Z 0 at Y -600 to Z 150 at Y -800, so Y -700 lies at Z 75. The search
    // reaches 30 up and down, Z 45 to 105, and cannot pick up the floor instead.
    EXPECT_GT(location.Location.Z, 40.f);

    // the obstacle volume paints its area on the polygons under it
    const NavNodeRef mud = navMesh->FindNearestPoly(FVector(-800, -800, 0), small);
    ASSERT_NE(mud, INVALID_NAVNODEREF);
    EXPECT_EQ(navMesh->GetPolyAreaID(mud), static_cast<uint32>(navMesh->GetAreaID(UNavArea_Obstacle::StaticClass())));
    EXPECT_EQ(navMesh->GetAreaID(UNavArea_Obstacle::StaticClass()), FNavAreaRegistry::ObstacleAreaId);

    // the perch is reached over the exported link only
    FPathFindingQuery query(nullptr, *navMesh, FVector(0, 1100, 0), FVector(-1100, 1100, 300));
    // The perch hangs 300 above the floor while this agent steps up 35, so a complete path has to
    // use the link.
    const FPathFindingResult result = navSys->FindPathSync(query);
    ASSERT_TRUE(result.IsSuccessful());
    EXPECT_FALSE(result.IsPartial());
    bool crossesLink = false;
    // The link's place in the path depends on how the polygons fall, so one flagged point anywhere
    // is enough.
    for (const FNavPathPoint& point : result.Path->PathPoints) crossesLink |= point.bIsNavLink;
    EXPECT_TRUE(crossesLink);
    EXPECT_NEAR(result.Path->GetEndLocation().Z, 300.f, 15.f);
}

TEST_F(NavigationSystemTest, FirstQueryBuildsAndLevelChangesWaitForTheTick)
{
    UWorld* world = Load("Fixture");
    // Starting play creates the navigation system and its data objects but leaves the meshes
    // unbuilt, as the zero build count below shows.
    world->InitializeActorsForPlay(FURL());
    UNavigationSystem* navSys = world->GetNavigationSystem();
    ASSERT_NE(navSys, nullptr);
    ASSERT_NE(navSys->GetMainNavData(), nullptr);
    EXPECT_EQ(navSys->GetNumBuilds(), 0);
    EXPECT_FALSE(navSys->IsNavigationBuilt());
    // A build that is due but has not run yet is already reported as being built.
    EXPECT_TRUE(UNavigationSystem::IsNavigationBeingBuilt(world));

    int32 announced = 0;
    // The delegate fires once per agent's data, so two agents bring the count to 2 after the first
    // build and 4 after the second.
    navSys->OnNavigationGenerationFinishedDelegate.AddLambda([&announced](ANavigationData* navData) { announced += navData ? 1 : 0; });
    FNavLocation location;
    // The query cannot be answered without a mesh, so it runs the pending build itself before it
    // returns.
    EXPECT_TRUE(navSys->ProjectPointToNavigation(FVector(-400, 1200, 30), location));
    EXPECT_EQ(navSys->GetNumBuilds(), 1);
    EXPECT_EQ(announced, 2);
    EXPECT_TRUE(navSys->IsNavigationBuilt());
    world->Tick(LEVELTICK_All, 0.016f);
    EXPECT_EQ(navSys->GetNumBuilds(), 1);  // nothing changed, nothing rebuilt

    // This call just records that the mesh is out of date. The build count moves to 2 on the
    // following tick, which lets several changes share one rebuild.
    navSys->MarkNavigationDirty();
    EXPECT_FALSE(navSys->IsNavigationBuilt());
    world->Tick(LEVELTICK_All, 0.016f);
    EXPECT_EQ(navSys->GetNumBuilds(), 2);
    EXPECT_EQ(announced, 4);

    // Cleanup releases the navigation system but does not destroy the world, which stays in
    // m_worlds for TearDown.
    world->CleanupWorld();
    EXPECT_EQ(world->GetNavigationSystem(), nullptr);
}

TEST_F(NavigationSystemTest, MadeForServersAndStandaloneNotForClients)
{
    struct FCase
    {
        ENetMode NetMode;
        EWorldType::Type WorldType;
        bool bAllowClient;
        bool bExpected;
    };
    // Servers and standalone games get a system, a client gets one when the config allows it, and
    // an editor world gets none even in standalone mode.
    const FCase cases[] = {
        {NM_DedicatedServer, EWorldType::Game, false, true}, {NM_ListenServer, EWorldType::Game, false, true},
        {NM_Standalone, EWorldType::Game, false, true},      {NM_Client, EWorldType::Game, false, false},
        {NM_Client, EWorldType::Game, true, true},           {NM_Standalone, EWorldType::Editor, false, false},
    };
    for (const FCase& c : cases)
    {
        // Set on each pass and before play starts, because the setting is global and would
        // otherwise carry over from the previous case.
        GConfig->SetBool("/Script/Engine.NavigationSystem", "bAllowClientSideNavigation", c.bAllowClient, GEngineIni);
        UWorld* world = UWorld::CreateWorld(c.WorldType, "/Game/Tests/NavNetMode");
        m_worlds.Add(world);
        world->SetNetMode(c.NetMode);
        world->InitializeActorsForPlay(FURL());
        EXPECT_EQ(world->GetNavigationSystem() != nullptr, c.bExpected) << "net mode " << c.NetMode << " world type " << c.WorldType;
        world->DestroyWorld();
        // The world was destroyed just above. Emptying the list prevents a second destroy in
        // TearDown.
        m_worlds.Reset();
        CollectGarbage();
    }
}

// No Build is needed here: the data objects exist as soon as the system is created, and the test
// compares pointers without asking for a path.
TEST_F(NavigationSystemTest, NavDataForPropsPicksTheAgentThatFitsBest)
{
    UWorld* world = Load("Fixture");
    UNavigationSystem* navSys = UNavigationSystem::CreateNavigationSystem(world);
    ANavigationData* small = navSys->GetNavDataForAgentIndex(0);
    ANavigationData* big = navSys->GetNavDataForAgentIndex(1);
    struct FCase
    {
        float Radius, Height;
        ANavigationData* Expected;
    };
    // Small is 34 x 144 and Big is 70 x 250, and both radius and height must fit. For 34 x 200 the
    // radius suits Small, but 200 exceeds 144, so Big is chosen.
    const FCase cases[] = {
        {34, 144, small},  // the same size
        {20, 100, small},  // smaller than both: the smallest that fits
        {34, 200, big},    // too tall for the small one
        {50, 180, big},
        {100, 300, big},   // fits none: the largest
        {-1, -1, small},   // no size: the main data
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(navSys->GetNavDataForProps(FNavAgentProperties(c.Radius, c.Height)), c.Expected) << c.Radius << " x " << c.Height;
    }
    // 60 x 240 is too large for Small and fits within 70 x 250, so the answer is index 1.
    EXPECT_EQ(navSys->GetSupportedAgentIndex(FNavAgentProperties(60, 240)), 1);
    EXPECT_EQ(navSys->GetNavDataForAgentIndex(2), nullptr);
    EXPECT_TRUE(navSys->RequestRegistration(small));  // already there
}

TEST_F(NavigationSystemTest, PathQueriesSyncAsyncAndAborted)
{
    UWorld* world = nullptr;
    UNavigationSystem* navSys = LoadAndBuild(world);
    ANavigationData* big = navSys->GetNavDataForAgentIndex(1);

    // a query without navigation data runs on the agent's
    FPathFindingQuery bare;
    bare.StartLocation = FVector(-1000, 0, 0);
    bare.EndLocation = FVector(1000, 0, 0);
    // The query carries no navigation data, so the properties 70 x 250 choose Big's mesh.
    const FPathFindingResult sync = navSys->FindPathSync(FNavAgentProperties(70, 250), bare);
    ASSERT_TRUE(sync.IsSuccessful());
    // The straight line is 2000. Big's radius pushes the corners out to about 270, so the way
    // round is roughly 778 + 540 + 778 = 2096, and a path through the block would fail this check.
    EXPECT_GT(sync.Path->GetLength(), 2000.f + 10.f);  // around the block
    EXPECT_EQ(sync.Path->PathPoints.Num() > 2, true);

    TArray<FNavDelivery> deliveries;
    // Holds a reference to the local array, so no delivery may arrive after this test returns. The
    // cleanup at the end of the test takes care of the last request.
    const FNavPathQueryDelegate record = FNavPathQueryDelegate::CreateLambda(
        [&deliveries](uint32 id, ENavigationQueryResult::Type result, FNavPathSharedPtr path) { deliveries.Add({id, result, path}); });
    const FPathFindingQuery query(nullptr, *big, FVector(-1000, 0, 0), FVector(1000, 0, 0));
    // Two identical requests get different ids, and 0 is not a valid one. Only the id tells their
    // deliveries apart.
    const uint32 kept = navSys->FindPathAsync(FNavAgentProperties(70, 250), query, record);
    const uint32 aborted = navSys->FindPathAsync(FNavAgentProperties(70, 250), query, record);
    ASSERT_NE(kept, 0u);
    ASSERT_NE(aborted, 0u);
    EXPECT_NE(kept, aborted);
    // Aborted before the first pump, so even a search that has already finished has had no chance
    // to deliver.
    navSys->AbortAsyncFindPathRequest(aborted);
    EXPECT_EQ(deliveries.Num(), 0);  // nothing before the game thread pumps
    ASSERT_TRUE(PumpUntil(deliveries, kept));
    // One more pump gives a delivery for the aborted request a chance to show up before the count
    // is checked.
    FGameThreadTasks::Pump();
    ASSERT_EQ(deliveries.Num(), 1);
    EXPECT_EQ(deliveries[0].Result, ENavigationQueryResult::Success);
    EXPECT_NEAR(deliveries[0].Path->GetLength(), sync.Path->GetLength(), 1.f);

    // cleaning up drops what is still pending
    const uint32 dropped = navSys->FindPathAsync(FNavAgentProperties(70, 250), query, record);
    ASSERT_NE(dropped, 0u);
    world->CleanupWorld();
    // There is no event to wait for when nothing should happen, so the loop allows at least 50 ms
    // for a late result to appear. The count must stay at 1, the delivery from before.
    for (int32 i = 0; i < 50; ++i)
    {
        FGameThreadTasks::Pump();
        FPlatformProcess::Sleep(0.001f);
    }
    EXPECT_EQ(deliveries.Num(), 1);
}

TEST_F(NavigationSystemTest, DefaultFilterIsSharedAndOutlivesRebuilds)
{
    UWorld* world = nullptr;
    UNavigationSystem* navSys = LoadAndBuild(world);
    ARecastNavMesh* navMesh = Cast<ARecastNavMesh>(navSys->GetMainNavData());
    // Holds a reference to the mesh's own filter, not a copy: the exclude flag set through it
    // below takes effect in ProjectPoint, which is given no filter.
    const FSharedNavQueryFilter filter = navMesh->GetDefaultQueryFilter();
    ASSERT_TRUE(filter.IsValid());
    // the obstacle area keeps its class's cost; mark the start's polygon and exclude the mark
    EXPECT_GT(filter->GetAreaCost(FNavAreaRegistry::ObstacleAreaId), 1000.f);
    const NavNodeRef start = navMesh->FindNearestPoly(FVector(-1000, 0, 0), INVALID_NAVEXTENT);
    ASSERT_NE(start, INVALID_NAVNODEREF);
    // Keeps Walk and adds bit 1, value 2, so the polygon stays walkable until a filter excludes
    // that bit.
    ASSERT_TRUE(navMesh->SetPolyFlags(start, NavPolyFlags::Walk | (1 << 1)));
    // Starts at 7 so that reading 0 afterwards proves the call wrote the value.
    uint16 flags = 0, areaFlags = 7;
    ASSERT_TRUE(navMesh->GetPolyFlags(start, flags, areaFlags));
    EXPECT_EQ(flags, NavPolyFlags::Walk | (1 << 1));
    EXPECT_EQ(areaFlags, 0);
    filter->SetExcludeFlags(1 << 1);
    FNavLocation location;
    // The extent of 5 cm in X and Y keeps the search from settling on an unmarked polygon farther
    // away.
    EXPECT_FALSE(navMesh->ProjectPoint(FVector(-1000, 0, 0), location, FVector(5, 5, 50)));  // default filter: excluded
    navSys->Build();
    // Build replaces the mesh data inside the same actor. The filter belongs to the actor, so
    // callers that hold it still affect searches after a rebuild.
    EXPECT_EQ(navMesh->GetDefaultQueryFilter().Get(), filter.Get());
    EXPECT_EQ(navMesh->GetDefaultQueryFilter()->GetExcludeFlags(), 1 << 1);
    EXPECT_TRUE(navMesh->ProjectPoint(FVector(-1000, 0, 0), location, FVector(5, 5, 50)));  // the new mesh has no marks
}

TEST_F(NavigationSystemTest, ScriptHelpersUseTheMainData)
{
    UWorld* world = nullptr;
    UNavigationSystem* navSys = LoadAndBuild(world);
    UNavigationPath* path = UNavigationSystem::FindPathToLocationSynchronously(world, FVector(-1000, 0, 0), FVector(1000, 0, 0));
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->IsValid());
    EXPECT_FALSE(path->IsPartial());
    // The script object exposes plain points, which must match the path it wraps one for one.
    EXPECT_EQ(path->PathPoints.Num(), path->GetPath()->PathPoints.Num());
    EXPECT_NEAR(path->PathPoints.Last().X, 1000.f, 20.f);

    FVector hit;
    // True means the ray was blocked, and hit receives the place where it stopped.
    EXPECT_TRUE(UNavigationSystem::NavigationRaycast(world, FVector(-1000, 0, 0), FVector(0, 0, 0), hit));
    EXPECT_NEAR(hit.X, -234.f, 25.f);  // the block's west face at -200, less the agent's radius
    EXPECT_FALSE(UNavigationSystem::NavigationRaycast(world, FVector(-1000, 1000, 0), FVector(0, 1000, 0), hit));
    // False means the way is clear, and hit is then the end of the ray. The line at Y 1000 misses
    // the block, which ends at Y 200, and starts beneath the perch, where 300 cm of headroom is
    // enough for the agent's 144.
    EXPECT_EQ(hit, FVector(0, 1000, 0));

    FNavLocation random;
    EXPECT_TRUE(navSys->GetRandomReachablePointInRadius(FVector(-1000, 0, 0), 300.f, random));
    EXPECT_LE(FVector::Dist2D(random.Location, FVector(-1000, 0, 0)), 300.f + 1.f);
    EXPECT_TRUE(navSys->GetRandomPointInNavigableRadius(FVector(-1000, 0, 0), 300.f, random));
    EXPECT_TRUE(navSys->GetRandomPoint(random));
    EXPECT_TRUE(random.HasNodeRef());

    EXPECT_EQ(UNavigationSystem::FindPathToLocationSynchronously(nullptr, FVector::ZeroVector, FVector::ZeroVector), nullptr);
    EXPECT_FALSE(UNavigationSystem::NavigationRaycast(nullptr, FVector(1, 2, 3), FVector(4, 5, 6), hit));
    // Without a world the result is also false, but hit holds the start instead of the end, which
    // is how a caller can tell this from a clear ray.
    EXPECT_EQ(hit, FVector(1, 2, 3));
}

TEST(NavGeometryExportTest, ShapesBecomeOutwardTriangles)
{
    // The average of the vertices lies inside a convex shape, so a normal points outward when its
    // dot product with the direction from that centre to the triangle's middle is positive. In
    // these vector types ^ is the cross product and | the dot product. This holds for convex
    // shapes only; a hollow or bent mesh could fail it with correct winding.
    auto expectOutward = [](const FNavMeshBuildInput& input, int32 expectedTriangles, const char* what) {
        // A failed ASSERT leaves this lambda, not the test, so the remaining shapes are still
        // checked.
        ASSERT_EQ(input.GetNumTriangles(), expectedTriangles) << what;
        FVector centre = FVector::ZeroVector;
        for (const FVector& v : input.Vertices) centre += v;
        centre /= static_cast<float>(input.Vertices.Num());
        for (int32 t = 0; t < input.GetNumTriangles(); ++t)
        {
            const FVector& a = input.Vertices[input.Indices[t * 3]];
            const FVector& b = input.Vertices[input.Indices[t * 3 + 1]];
            const FVector& c = input.Vertices[input.Indices[t * 3 + 2]];
            const FVector normal = (b - a) ^ (c - a);
            EXPECT_GT(normal | ((a + b + c) / 3.f - centre), 0.f) << what << " triangle " << t;
        }
    };
    struct FCase
    {
        const char* Name;
        FTransform Transform;
    };
    // The mirrored case has a scale of (-1, 2, 1). One negative axis reverses the winding of each
    // triangle, so the export has to swap the order back to keep the normals outward.
    const FCase boxes[] = {
        {"plain", FTransform(FRotator::ZeroRotator, FVector(100, 0, 50))},
        {"rotated", FTransform(FRotator(20, 35, 10), FVector(-40, 70, 0))},
        {"mirrored", FTransform(FRotator(0, 30, 0), FVector::ZeroVector, FVector(-1, 2, 1))},
    };
    for (const FCase& c : boxes)
    {
        FWorldGeometryShape box;
        box.Type = EWorldGeometryType::Box;
        box.BoxExtent = FVector(50, 30, 20);
        box.Transform = c.Transform;
        FNavMeshBuildInput input;
        FNavGeometryExport::ExportShape(box, input);
        // Six faces of two triangles make 12.
        expectOutward(input, 12, c.Name);
    }

    FWorldGeometryShape cube;
    cube.Type = EWorldGeometryType::ConvexHull;
    // The three bits of i choose the signs of X, Y and Z, which gives the eight corners: i = 5 has
    // bits 0 and 2 set and yields (10, -10, 10).
    for (int32 i = 0; i < 8; ++i) cube.Vertices.Add(FVector(i & 1 ? 10 : -10, i & 2 ? 10 : -10, i & 4 ? 10 : -10));
    cube.Vertices.Add(FVector(1, 2, 3));  // inside: no part of the hull
    cube.Vertices.Add(FVector(10, 0, 0));  // on a face: no new triangle corner needed
    FNavMeshBuildInput cubeInput;
    FNavGeometryExport::ExportShape(cube, cubeInput);
    expectOutward(cubeInput, 12, "cube hull");

    FWorldGeometryShape tetra;
    tetra.Type = EWorldGeometryType::ConvexHull;
    tetra.Vertices = {FVector(0, 0, 0), FVector(100, 0, 0), FVector(0, 100, 0), FVector(0, 0, 100)};
    // Moved 500 away from the origin, which shows that the transform is applied and that the check
    // measures from the shape's own centre.
    tetra.Transform = FTransform(FRotator::ZeroRotator, FVector(500, 0, 0));
    FNavMeshBuildInput tetraInput;
    FNavGeometryExport::ExportShape(tetra, tetraInput);
    expectOutward(tetraInput, 4, "tetrahedron");

    const TArray<FVector> flat = {FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0), FVector(1, 1, 0)};
    // Four points in one plane enclose no volume, so the result is an empty list instead of a flat
    // hull.
    EXPECT_EQ(FNavGeometryExport::ConvexHullTriangles(flat).Num(), 0);
}

TEST(NavModifierVolumeTest, ExportsItsPlacedBrushWithItsArea)
{
    ANavModifierVolume* volume = NewObject<ANavModifierVolume>();
    volume->SetBrushBounds(FBox(FVector(-100, -50, -20), FVector(100, 50, 20)));
    // The brush bounds are local to the volume. A yaw of 90 degrees swaps the half sizes of 100
    // and 50, so around X 1000 the world box spans X 950 to 1050 and Y -100 to 100.
    volume->GetRootComponent()->SetWorldTransform(FTransform(FRotator(0, 90, 0), FVector(1000, 0, 0)));
    FNavigationRelevantData data;
    volume->GetNavigationData(data);
    EXPECT_TRUE(data.IsEmpty());  // no area class: nothing to paint
    EXPECT_FALSE(volume->IsNavigationRelevant());
    volume->SetAreaClass(UNavArea_Obstacle::StaticClass());
    // Uses the same data object again. The export appends, so the count of 1 also confirms that
    // the first call added nothing.
    volume->GetNavigationData(data);
    ASSERT_EQ(data.AreaModifiers.Num(), 1);
    EXPECT_EQ(data.AreaModifiers[0].AreaClass, UNavArea_Obstacle::StaticClass());
    // turned a quarter: the long side runs along Y
    const FBox bounds = data.AreaModifiers[0].Shape.GetBounds();
    EXPECT_NEAR(bounds.Min.X, 950.f, 0.1f);
    EXPECT_NEAR(bounds.Max.X, 1050.f, 0.1f);
    EXPECT_NEAR(bounds.Min.Y, -100.f, 0.1f);
    EXPECT_NEAR(bounds.Max.Y, 100.f, 0.1f);
    // Turned back into the brush's space the point lies 90 along the long side of 100. Without the
    // rotation it would be outside, since 90 exceeds the short side's 50.
    EXPECT_TRUE(volume->EncompassesPoint(FVector(1000, 90, 0)));
    // The area class is still set, so the missing height alone makes the volume irrelevant.
    volume->SetBrushBounds(FBox(FVector(-100, -50, 0), FVector(100, 50, 0)));  // flat: nothing to paint
    EXPECT_FALSE(volume->IsNavigationRelevant());
}
