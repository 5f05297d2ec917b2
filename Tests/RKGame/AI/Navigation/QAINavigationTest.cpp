// The game's navigation over small test geometry: area costs by enemy kind and hazard flags choose
// the way, links are crossed, the path finder's filters stay its own, the follower walks its path.
#include "RKGame/AI/Navigation/QAINavTestWorld.h"

#include "AI/Pathfinding/QAIPathFlagManagerComponent.h"
#include "AI/Pathfinding/QNavAreaDefinitions.h"
#include "AI/Pathfinding/QNavLinkComponent.h"
#include "AI/Volumes/QAIDumbMovementVolume.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformProcess.h"
#include "CoreUObject/UObjectGlobals.h"
#include "Debug/DebugDrawRecorder.h"
#include "Navigation/NavArea_Default.h"

#include <gtest/gtest.h>

using namespace QAINavTest;

namespace
{
// GoogleTest builds a new fixture for each test, so m_nav gives each one a fresh world, game mode,
// AI world and registered mesh. That mesh carries no geometry until the test calls Build, which is
// why a test that searches for a path or reads flags builds first.
class QAINavigationTest : public ::testing::Test
{
protected:
    // A hazard actor standing at location.
    AActor* SpawnHazard(const FVector& location) { return m_nav.SpawnMarker(location); }
    // Reads the flags of the polygon nearest to location, so the answer is for a whole polygon and
    // not for the exact spot. The tests mask it with 2, the bit a fire sets. When the read fails,
    // the test is marked failed and the 0 set beforehand stands.
    uint16 FlagsAt(const FVector& location) const
    {
        // Uses a new filter with no exclude flags set here instead of one that avoids hazards,
        // because the lookup must still find a polygon that already carries a hazard bit.
        FSharedNavQueryFilter all = MakeShared<FNavigationQueryFilter>();
        const NavNodeRef poly = m_nav.m_navMesh->FindNearestPoly(location, INVALID_NAVEXTENT, all);
        uint16 flags = 0;
        // This has to be EXPECT_TRUE: the ASSERT macros return without a value, which does not
        // compile in a function returning uint16.
        EXPECT_TRUE(m_nav.m_navMesh->GetPolyFlags(poly, flags));
        return flags;
    }

    // A second game mesh of the large agents, built from input and what the actors export; it
    // registers itself as it initialises.
    AQRecastNavMesh* SpawnLargeMesh(const FNavMeshBuildInput& input)
    {
        FActorSpawnParameters params;
        // Construction is deferred so that the agent index can be set between SpawnActor and
        // FinishSpawning. The mesh registers under the index it has while initialising; spawned in
        // one go it would take the humanoid slot and displace m_navMesh.
        params.bDeferConstruction = true;
        AQRecastNavMesh* mesh = Cast<AQRecastNavMesh>(
            m_nav.GetWorld()->SpawnActor(AQRecastNavMesh::StaticClass(), static_cast<const FTransform*>(nullptr), params));
        mesh->SetAgentIndex(QRNMC_Large);
        mesh->RegisterAllAreaClasses();
        mesh->FinishSpawning(FTransform());
        // Build also gathers the area boxes and links present in the world at this moment, so a
        // test has to call PaintArea before it asks for the large mesh. The result is not passed
        // on; a test that depends on the data checks HasValidNavmesh itself.
        m_nav.Build(input, mesh);
        return mesh;
    }
    // Blocks until the finder has no query pending, with up to 5000 rounds of at least one
    // millisecond, so about five seconds before it gives up. A finder that searched synchronously
    // has no pending query and falls straight through.
    void WaitForQuery(const UQAIPathFinderComponent* finder) const
    {
        for (int32 i = 0; i < 5000 && finder->HasValidQueryID(); ++i)
        {
            // The answer is delivered on the game thread, which this loop occupies. Without
            // pumping the tasks here the query would stay pending until the rounds run out.
            FGameThreadTasks::Pump();
            FPlatformProcess::Sleep(0.001f);
        }
        // A fatal assertion leaves this helper but not the calling test, so callers still check
        // the path itself afterwards.
        ASSERT_FALSE(finder->HasValidQueryID());
    }

    FQAINavTestWorld m_nav;
};
}

TEST_F(QAINavigationTest, AGameMeshRegistersItselfWithTheAIWorldAndASecondOfTheSameConfigReplacesTheFirst)
{
    EXPECT_EQ(m_nav.m_aiWorld->GetNavMesh(QRNMC_Humanoid), m_nav.m_navMesh) << "nobody else registered it";
    // The mesh is spawned inside the constructor of FQAINavTestWorld. The message can be seen
    // because m_logs is declared ahead of m_base there and is therefore already capturing when the
    // world is set up.
    EXPECT_TRUE(m_nav.m_logs.Contains("Registering navigation mesh with config: 0", "LogQAISpawn", ELogVerbosity::Display));
    AQRecastNavMesh* large = SpawnLargeMesh(MakeFloorInput());
    EXPECT_EQ(m_nav.m_aiWorld->GetNavMesh(QRNMC_Large), large);
    EXPECT_EQ(m_nav.m_aiWorld->GetNavMesh(QRNMC_Humanoid), m_nav.m_navMesh);
    // This must come before the second humanoid mesh is spawned, because the capture accumulates
    // and the same message is expected further down.
    EXPECT_FALSE(m_nav.m_logs.Contains("Multiple Nav Meshes in use?"));

    // Spawned without deferral or an agent index, so it claims the default humanoid slot, which
    // m_navMesh already holds. The newcomer wins the slot.
    AQRecastNavMesh* second = m_nav.GetWorld()->SpawnActor<AQRecastNavMesh>();
    EXPECT_EQ(m_nav.m_aiWorld->GetNavMesh(QRNMC_Humanoid), second);
    // The name in the message is that of the displaced mesh, not of the one that took over.
    EXPECT_TRUE(m_nav.m_logs.Contains("Multiple Nav Meshes in use? Nav Mesh got overriden and will not be used: " + m_nav.m_navMesh->GetName(),
                                      "LogQAISpawn", ELogVerbosity::Error));
}

TEST_F(QAINavigationTest, AHazardIsFlaggedOnEveryMeshSoALargeAgentRoutesRoundItToo)
{
    // The box must exist before both builds, since each gathers it from the world. Recast does not
    // merge surfaces of different areas into one polygon, so the door area cuts the corridor off
    // from the floor and the fire's mark stays off the ground on either side.
    m_nav.PaintArea(Corridor, UQNavAreaDefinitionDoor::StaticClass());
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AQRecastNavMesh* large = SpawnLargeMesh(MakeRouteInput());
    ASSERT_TRUE(large->HasValidNavmesh());
    AActor* fire = SpawnHazard(FVector(0, 1350, 0));
    // Registered once, after both meshes are built. The assertions below then show that a single
    // registration reaches the large mesh as well as the humanoid one.
    m_nav.m_aiWorld->RegisterNavBlockingActor(fire, QEAIPFF_Fire, 100.0f);

    AQAIController* controller = m_nav.SpawnAgent(West);
    // m_pathFlags is a bit mask while QEAIPFF_Fire is a bit number, hence the shift. A pawn
    // without this bit would walk through the fire.
    controller->GetPawnAI()->m_pathFlags = 1 << QEAIPFF_Fire;
    UQAIPathFollowerComponent* finder = FQAINavTestWorld::Follower(controller);
    // The config alone decides which mesh the finder searches; the pawn is spawned like any other
    // agent. The assertion on GetNavMesh makes sure the route below really comes from the large
    // mesh.
    finder->m_navMeshConfig = QRNMC_Large;
    ASSERT_EQ(finder->GetNavMesh(), large);
    ASSERT_TRUE(finder->FindPath(West, East, false));
    EXPECT_EQ(RouteOf(finder->GetPath().Get()), ERoute::South) << "the large mesh carries the fire too";
    EXPECT_GT(m_nav.m_aiWorld->m_pathFlagManager->GetBlockedPolys(large).Num(), 0);

    m_nav.m_aiWorld->UnregisterNavBlockingActor(fire);
    EXPECT_FALSE(m_nav.m_aiWorld->m_pathFlagManager->IsRegistered(fire));
    // Drops the southern path, so that the route judged next can come from nothing but the new
    // search.
    finder->ClearPath();
    ASSERT_TRUE(finder->FindPath(West, East, false));
    EXPECT_EQ(RouteOf(finder->GetPath().Get()), ERoute::North) << "and loses it with the fire";
}

TEST_F(QAINavigationTest, TheHazardDisplayDrawsASphereAtEveryFlaggedPolygonEachTickWhileSwitchedOn)
{
    ASSERT_TRUE(m_nav.Build(MakeFloorInput()));
    // Recording is a static switch and not a property of this world, so the test turns it off
    // again at its end.
    FDebugDrawRecorder::SetRecordingEnabled(true);
    FDebugDrawRecorder* recorder = FDebugDrawRecorder::Get(m_nav.GetWorld());
    AActor* fire = SpawnHazard(FVector(-1500, -1500, 0));
    m_nav.m_aiWorld->RegisterNavBlockingActor(fire, QEAIPFF_Fire, 50.0f);
    const TMap<uint64, FQAINavBlockedPoly>& blocked = m_nav.m_aiWorld->m_pathFlagManager->GetBlockedPolys(m_nav.m_navMesh);
    ASSERT_GT(blocked.Num(), 0);

    // The test calls Tick by hand, which would work even on an actor the engine never ticks. These
    // two assertions cover the part that the direct calls bypass.
    ASSERT_TRUE(m_nav.m_aiWorld->PrimaryActorTick.bCanEverTick);
    ASSERT_TRUE(m_nav.m_aiWorld->IsActorTickEnabled());
    m_nav.m_aiWorld->Tick(0.1f);
    EXPECT_EQ(recorder->Num(EDebugDrawShape::Sphere), 0) << "off by default";

    m_nav.m_aiWorld->m_drawBlockingPathFlagsDebug = true;
    m_nav.m_aiWorld->Tick(0.1f);
    TArray<const FDebugDrawItem*> spheres = recorder->GetItems(EDebugDrawShape::Sphere);
    ASSERT_EQ(spheres.Num(), blocked.Num());
    FVector center;
    // Compares the first sphere with the first entry of the map, so the display has to draw in the
    // map's iteration order.
    ASSERT_TRUE(m_nav.m_navMesh->GetPolyCenter(blocked.begin()->Key, center));
    EXPECT_TRUE(spheres[0]->Points[0].Equals(center, 0.01f));
    EXPECT_EQ(spheres[0]->Size, 10.0f);
    EXPECT_EQ(spheres[0]->Segments, 10);
    EXPECT_FALSE(spheres[0]->bPersistent);
    // Copied by value because spheres holds pointers to the recorder's items, and the world tick
    // that follows leaves the recorder without any spheres.
    const FColor flaggedColor = spheres[0]->Color;
    m_nav.GetWorld()->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(recorder->Num(EDebugDrawShape::Sphere), 0) << "for one frame: the next frame draws its own";

    // the polygons stay in the record once their fire is out, in the other colour
    m_nav.m_aiWorld->UnregisterNavBlockingActor(fire);
    // The count still has to equal the number of recorded polygons although no hazard is left.
    // What changes with the unregistering is the colour.
    m_nav.m_aiWorld->Tick(0.1f);
    spheres = recorder->GetItems(EDebugDrawShape::Sphere);
    ASSERT_EQ(spheres.Num(), blocked.Num());
    EXPECT_NE(spheres[0]->Color, flaggedColor);
    FDebugDrawRecorder::SetRecordingEnabled(false);
}

TEST_F(QAINavigationTest, TheLinkBoxsLinksAreAnEditableReflectedList)
{
    const FProperty* links = UQNavLinkComponent::StaticClass()->FindPropertyByName("m_navLinks");
    ASSERT_NE(links, nullptr);
    EXPECT_TRUE(links->HasAnyPropertyFlags(CPF_Edit));
    // The component is never registered with the world, as just its data is read here.
    UQNavLinkComponent* box = NewObject<UQNavLinkComponent>(m_nav.GetWorld(), UQNavLinkComponent::StaticClass(), FName("Links"));
    box->m_navLinks.Add(FNavigationLink(FVector(1, 2, 3), FVector(4, 5, 6), ENavLinkDirection::LeftToRight));
    // Reads the list through the reflected property instead of the member. Finding the link that
    // was added through the member proves that both lead to the same storage.
    const TArray<FNavigationLink>* seen = links->ContainerPtrToValuePtr<TArray<FNavigationLink>>(box);
    ASSERT_EQ(seen->Num(), 1);
    EXPECT_EQ((*seen)[0].Right, FVector(4, 5, 6));
    EXPECT_NE(FNavigationLink::StaticStruct()->FindPropertyByName("Direction"), nullptr);
}

TEST_F(QAINavigationTest, TheGamesAreasHaveTheirFixedIdsAndCosts)
{
    // The ids matter as bare numbers: the filters are asked about areas 2 and 3 by id, here and in
    // the hazard filter test, so a changed registration order would make those questions mean
    // another area.
    EXPECT_EQ(m_nav.m_navMesh->GetAreaID(UQNavAreaDefinitionDoor::StaticClass()), 1);
    EXPECT_EQ(m_nav.m_navMesh->GetAreaID(UQNavAreaDefinitionLedge::StaticClass()), 2);
    EXPECT_EQ(m_nav.m_navMesh->GetAreaID(UQNavAreaDefinitionShelf::StaticClass()), 3);
    EXPECT_FALSE(m_nav.m_navMesh->GetDefaultQueryFilter()->IsAreaWalkable(3)) << "shelves only for filters that lower their cost";
    EXPECT_TRUE(m_nav.m_navMesh->GetDefaultQueryFilter()->IsAreaWalkable(2));
}

TEST_F(QAINavigationTest, AreaCostsOfTheEnemyKindChooseTheWayThroughOrAroundAPaintedCorridor)
{
    // The outcome is a matter of lengths. Through the corridor the way is roughly 1000 + 400 +
    // 1000 = 2400, round the south end roughly 1970 + 400 + 1970 = 4340. The painted 400 therefore
    // have to cost more than about (4340 - 2000) / 400 = 5.9 per unit, or be closed altogether,
    // before the southern way wins.
    const struct
    {
        UClass* area;
        QE_NavMeshEnemyType enemy;
        ERoute expected;
    } cases[] = {
        {UQNavAreaDefinitionLedge::StaticClass(), QNMAETV_Zombies, ERoute::North},
        {UQNavAreaDefinitionLedge::StaticClass(), QNMAETV_SpecialZombies, ERoute::South},
        {UQNavAreaDefinitionLedge::StaticClass(), QNMAETV_Humans, ERoute::South},
        {UQNavAreaDefinitionLedge::StaticClass(), QNMAETV_Thug, ERoute::South},
        {UQNavAreaDefinitionShelf::StaticClass(), QNMAETV_Zombies, ERoute::South},
        {UQNavAreaDefinitionShelf::StaticClass(), QNMAETV_Thug, ERoute::North},
        {UQNavAreaDefinitionShelf::StaticClass(), QNMAETV_MAX, ERoute::North},  // unknown kind: every area costs 1
        {UQNavAreaDefinitionDoor::StaticClass(), QNMAETV_Humans, ERoute::North},
    };
    // One box serves for the whole table. It starts without an area, and each row assigns its
    // class before building, since the area gets into the mesh through Build alone.
    UQNavAreaComponent* area = m_nav.PaintArea(Corridor, nullptr);
    AQAIController* controller = m_nav.SpawnAgent(West);
    UQAIPathFollowerComponent* finder = FQAINavTestWorld::Follower(controller);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(*FString::Printf("%s, enemy kind %d", *c.area->GetName(), static_cast<int32>(c.enemy)));
        area->m_navAreaDefinition = c.area;
        ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
        // The kind belongs to the finder and not to the mesh, so it is set before the search that
        // has to apply its costs.
        finder->m_navMeshEnemyType = c.enemy;
        finder->ClearPath();
        ASSERT_TRUE(finder->FindPath(West, East, false));
        EXPECT_EQ(RouteOf(finder->GetPath().Get()), c.expected);
    }
    // The capture spans the whole loop, so one row without a usable enemy kind, here QNMAETV_MAX,
    // is enough to leave this message.
    EXPECT_TRUE(m_nav.m_logs.Contains("UQAIPathFinderComponent::SetAreaCosts - No m_navMeshEnemyType is set on controller"));
}

TEST_F(QAINavigationTest, AnAreaBoxOfTheAbstractOrDefaultAreaPaintsNothing)
{
    for (UClass* areaClass : {static_cast<UClass*>(UNavArea::StaticClass()), static_cast<UClass*>(UNavArea_Default::StaticClass())})
    {
        FNavigationRelevantData data;
        m_nav.PaintArea(Corridor, areaClass)->GetNavigationData(data);
        EXPECT_TRUE(data.IsEmpty()) << *areaClass->GetName();
    }
    FNavigationRelevantData data;
    // The counterpart to the loop: the same box with a real area does export a modifier, so the
    // emptiness above is due to the area class and not to the box.
    m_nav.PaintArea(Corridor, UQNavAreaDefinitionLedge::StaticClass())->GetNavigationData(data);
    ASSERT_EQ(data.AreaModifiers.Num(), 1);
    // PaintArea splits the box into centre and extent, for Y 1350 and 150, and the exported shape
    // has to add up to 1200 and 1500 again.
    EXPECT_NEAR(data.AreaModifiers[0].Shape.GetBounds().Min.Y, 1200.0f, 0.5f);
    EXPECT_NEAR(data.AreaModifiers[0].Shape.GetBounds().Max.Y, 1500.0f, 0.5f);
}

TEST_F(QAINavigationTest, AHazardsFlagSendsOnlyThePawnsThatAvoidItRoundAndEachQueryKeepsItsOwnFilter)
{
    m_nav.PaintArea(Corridor, UQNavAreaDefinitionDoor::StaticClass());  // the corridor polygons are its own
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AActor* fire = SpawnHazard(FVector(0, 1350, 0));
    m_nav.m_aiWorld->RegisterNavBlockingActor(fire, QEAIPFF_Fire, 100.0f);
    ASSERT_EQ(FlagsAt(FVector(0, 1350, 0)) & 2, 2) << "the corridor carries the fire bit";
    EXPECT_EQ(FlagsAt(West) & 2, 0);

    AQAIController* careful = m_nav.SpawnAgent(West);
    careful->GetPawnAI()->m_pathFlags = 1 << QEAIPFF_Fire;
    // This pawn's m_pathFlags is left as spawned. It stands at the same place as the careful one,
    // so the flags are the sole difference between the two searches.
    AQAIController* reckless = m_nav.SpawnAgent(West);
    UQAIPathFollowerComponent* carefulFinder = FQAINavTestWorld::Follower(careful);
    UQAIPathFollowerComponent* recklessFinder = FQAINavTestWorld::Follower(reckless);

    // The careful pawn searches first on purpose of order: if its exclusions leaked into the
    // mesh's shared filter, the reckless pawn's search below would be turned south as well.
    ASSERT_TRUE(carefulFinder->FindPath(West, East, false));
    EXPECT_EQ(RouteOf(carefulFinder->GetPath().Get()), ERoute::South);
    // the mesh's shared filter took nothing of the careful pawn's query
    EXPECT_EQ(m_nav.m_navMesh->GetDefaultQueryFilter()->GetExcludeFlags(), 0);
    EXPECT_FALSE(m_nav.m_navMesh->GetDefaultQueryFilter()->IsAreaWalkable(3));
    ASSERT_TRUE(recklessFinder->FindPath(West, East, false));
    EXPECT_EQ(RouteOf(recklessFinder->GetPath().Get()), ERoute::North);
    // Two identical calls must return different filter objects. Were one object handed out twice,
    // a change made for one query would reach the other.
    EXPECT_NE(carefulFinder->GetDefaultOwnerQueryFilter(careful->GetPawnAI(), false), carefulFinder->GetDefaultOwnerQueryFilter(careful->GetPawnAI(), false))
        << "a filter per query";
    // With true as the second argument the filter excludes nothing, even for a pawn whose
    // m_pathFlags names the fire.
    EXPECT_EQ(carefulFinder->GetDefaultOwnerQueryFilter(careful->GetPawnAI(), true)->GetExcludeFlags(), 0);

    m_nav.m_aiWorld->UnregisterNavBlockingActor(fire);
    EXPECT_EQ(FlagsAt(FVector(0, 1350, 0)) & 2, 0);
    // Unregistering takes the bit off the mesh but leaves the path that was already found, so the
    // old one is cleared before asking again.
    carefulFinder->ClearPath();
    ASSERT_TRUE(carefulFinder->FindPath(West, East, false));
    EXPECT_EQ(RouteOf(carefulFinder->GetPath().Get()), ERoute::North);
}

TEST_F(QAINavigationTest, APawnMarksTheWayAroundItselfThroughItsScriptFunctionsAndTakesTheMarksAlongWhenDestroyed)
{
    ASSERT_TRUE(m_nav.Build(MakeFloorInput()));
    const FVector spot(-1500, -1500, 0);
    AQPawn* burning = m_nav.SpawnAgent(spot)->GetPawnAI();
    ASSERT_EQ(FlagsAt(spot) & 2, 0);

    // Goes through the reflected function with its arguments as text, so the enum value has to be
    // found by name and the radius parsed from a string. The plain C++ call is exercised further
    // down.
    EXPECT_TRUE(burning->CallFunctionByNameWithArguments("RegisterNavBlockingActor QEAIPFF_Fire 100", *GLog, nullptr, true));
    EXPECT_TRUE(m_nav.m_aiWorld->m_pathFlagManager->IsRegistered(burning));
    EXPECT_EQ(FlagsAt(spot) & 2, 2);
    EXPECT_EQ(FlagsAt(FVector(1500, 1500, 0)) & 2, 0) << "only around the pawn";
    EXPECT_TRUE(burning->CallFunctionByNameWithArguments("UnRegisterNavBlockingPolysActor", *GLog, nullptr, true));
    EXPECT_FALSE(m_nav.m_aiWorld->m_pathFlagManager->IsRegistered(burning));
    EXPECT_EQ(FlagsAt(spot) & 2, 0);

    // Registered again and deliberately not unregistered, so that Destroy is the sole thing that
    // can remove the mark.
    burning->RegisterNavBlockingActor(QEAIPFF_Fire, 100.0f);
    ASSERT_EQ(FlagsAt(spot) & 2, 2);
    burning->Destroy();
    EXPECT_EQ(FlagsAt(spot) & 2, 0) << "a destroyed hazard leaves no marks behind";

    // without an AI world the calls do nothing
    m_nav.m_gameMode->m_aiWorld = nullptr;
    // The AI world still exists at this point; just the game mode's pointer to it is null. The
    // pawn stands on the spot tested before, so a mark made in spite of that would show in
    // FlagsAt.
    AQPawn* elsewhere = m_nav.SpawnAgent(spot)->GetPawnAI();
    elsewhere->RegisterNavBlockingActor(QEAIPFF_Fire, 100.0f);
    elsewhere->UnRegisterNavBlockingPolysActor();
    EXPECT_EQ(FlagsAt(spot) & 2, 0);
    // m_nav kept its own pointer to the AI world, which is what allows the link to be restored.
    m_nav.m_gameMode->m_aiWorld = m_nav.m_aiWorld;
}

TEST_F(QAINavigationTest, OverlappingHazardsKeepAPolygonFlaggedUntilTheLastGoesAndTwiceRegisteredIsOnce)
{
    ASSERT_TRUE(m_nav.Build(MakeFloorInput()));
    UQAIPathFlagManagerComponent* flags = m_nav.m_aiWorld->m_pathFlagManager;
    ASSERT_NE(flags, nullptr);
    AActor* first = SpawnHazard(FVector(-1500, -1500, 0));
    // The two hazards are 50 apart with a radius of 50 each, so both reach the polygon at the
    // first one's location.
    AActor* second = SpawnHazard(FVector(-1450, -1500, 0));
    m_nav.m_aiWorld->RegisterNavBlockingActor(first, QEAIPFF_Fire, 50.0f);
    // The repeat must not count as a further source. The polygon is expected to list two sources
    // after these three calls; a third entry would keep the bit set after both hazards are gone.
    m_nav.m_aiWorld->RegisterNavBlockingActor(first, QEAIPFF_Fire, 50.0f);
    m_nav.m_aiWorld->RegisterNavBlockingActor(second, QEAIPFF_Fire, 50.0f);
    const NavNodeRef poly = m_nav.m_navMesh->FindNearestPoly(FVector(-1500, -1500, 0), INVALID_NAVEXTENT, MakeShared<FNavigationQueryFilter>());
    TArray<FQAINavBlockingSource> sources;
    ASSERT_TRUE(flags->FindBlockingSources(m_nav.m_navMesh, poly, sources));
    EXPECT_EQ(sources.Num(), 2);
    EXPECT_EQ(FlagsAt(FVector(-1500, -1500, 0)) & 2, 2);

    m_nav.m_aiWorld->UnregisterNavBlockingActor(first);
    EXPECT_EQ(FlagsAt(FVector(-1500, -1500, 0)) & 2, 2) << "the second still covers it";
    m_nav.m_aiWorld->UnregisterNavBlockingActor(second);
    EXPECT_EQ(FlagsAt(FVector(-1500, -1500, 0)) & 2, 0);
    // Clearing a hazard has to remove its own bit and nothing else. Overwriting the whole value
    // with 0 would pass the check before this one but take the walk bit too.
    EXPECT_EQ(FlagsAt(FVector(-1500, -1500, 0)) & NavPolyFlags::Walk, NavPolyFlags::Walk) << "other bits kept";

    // nothing happens for what is missing
    m_nav.m_aiWorld->RegisterNavBlockingActor(nullptr, QEAIPFF_Fire, 50.0f);
    // The actor is valid here and was unregistered above. An invalid flag and a radius of 0 are
    // refused one after the other, so IsRegistered stays false.
    m_nav.m_aiWorld->RegisterNavBlockingActor(first, QEAIPFF_InValid, 50.0f);
    m_nav.m_aiWorld->RegisterNavBlockingActor(first, QEAIPFF_Fire, 0.0f);
    EXPECT_FALSE(flags->IsRegistered(first));
    // Unregistering an actor that is not registered has to be harmless.
    m_nav.m_aiWorld->UnregisterNavBlockingActor(first);
}

TEST_F(QAINavigationTest, TheAlternativeGoalStopsShortOfTheWidestIntrusionAndAGrazingLineIsClear)
{
    ASSERT_TRUE(m_nav.Build(MakeFloorInput()));
    UQAIPathFlagManagerComponent* flags = m_nav.m_aiWorld->m_pathFlagManager;
    AActor* hazard = SpawnHazard(FVector(0, 0, 100));  // its height does not count
    // The hazard's own radius of 30 and the 100 handed to GetAlternativeGoal below add up to a
    // reach of 130, the number behind the coordinates that follow.
    m_nav.m_aiWorld->RegisterNavBlockingActor(hazard, QEAIPFF_Fire, 30.0f);
    const NavNodeRef poly = m_nav.m_navMesh->FindNearestPoly(FVector::ZeroVector, INVALID_NAVEXTENT, MakeShared<FNavigationQueryFilter>());
    ASSERT_TRUE(flags->IsRegistered(hazard));

    FVector point;
    ASSERT_TRUE(flags->GetAlternativeGoal(m_nav.m_navMesh, poly, FVector(-500, 0, 0), FVector(500, 0, 0), 100.0f, point));
    // The line runs along Y 0 from X -500 straight at the hazard in the origin, so the goal is
    // moved to where the reach begins, at X -130.
    EXPECT_NEAR(point.X, -130.0f, 0.01f);
    EXPECT_NEAR(point.Y, 0.0f, 0.01f);
    EXPECT_FALSE(flags->GetAlternativeGoal(m_nav.m_navMesh, poly, FVector(-500, 130, 0), FVector(500, 130, 0), 100.0f, point)) << "grazing: distance equals reach";
    // At Y 129 the line passes 129 from the centre, just inside the reach of 130, and that is
    // enough to move the goal. At 130 it was not: the comparison is strict.
    EXPECT_TRUE(flags->GetAlternativeGoal(m_nav.m_navMesh, poly, FVector(-500, 129, 0), FVector(500, 129, 0), 100.0f, point));
    // The line lies well inside the reach but is just 0.5 long. Below a length of 1 no alternative
    // is given, whatever the hazard.
    EXPECT_FALSE(flags->GetAlternativeGoal(m_nav.m_navMesh, poly, FVector(1, 1, 0), FVector(1.5f, 1, 0), 100.0f, point)) << "shorter than 1";
}

TEST_F(QAINavigationTest, TheWayOutOfAHazardAndAClearSpotAroundAndRingPoints)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AActor* hazard = SpawnHazard(FVector(-1500, 0, 0));
    m_nav.m_aiWorld->RegisterNavBlockingActor(hazard, QEAIPFF_Fire, 60.0f);
    // Copies the mesh's default filter by dereferencing it. Setting exclude flags on the shared
    // object itself would change the searches of others that use it.
    FSharedNavQueryFilter avoidFire = MakeShared<FNavigationQueryFilter>(*m_nav.m_navMesh->GetDefaultQueryFilter());
    avoidFire->SetExcludeFlags(2);
    const FVector origin(-1400, 150, 0);  // on a flagged polygon, clear of the fire itself
    NavNodeRef poly = INVALID_NAVNODEREF;
    EXPECT_FALSE(m_nav.m_navMesh->IsOnExcludedPoly(origin, nullptr, poly, nullptr)) << "the default filter excludes nothing";
    // Besides the answer this fills poly, which FindEscapeLocation needs below, so the call cannot
    // be left out or moved after it.
    ASSERT_TRUE(m_nav.m_navMesh->IsOnExcludedPoly(origin, avoidFire, poly, nullptr));
    EXPECT_EQ(avoidFire->GetExcludeFlags(), 2) << "the caller's filter is left as it was";

    // next to the first block: going +X runs into it, so the first free direction is tried next
    FVector out;
    ASSERT_TRUE(m_nav.m_navMesh->FindClearLocationAround(FVector(-400, 0, 0), 350.0f, out, FVector::ZeroVector, nullptr, nullptr));
    // The first direction would end at X -400 + 350 = -50, inside the block that spans -200 to
    // 200. A result short of that shows that another direction was taken.
    EXPECT_LT(out.X, -400.0f + 350.0f);
    ASSERT_TRUE(m_nav.m_navMesh->FindClearLocationAround(FVector(-1000, 0, 0), 350.0f, out, FVector(0, 1, 0), nullptr, nullptr));
    EXPECT_NEAR(out.X, -1000.0f, 0.5f) << "facing +Y turns the first direction to +Y";
    EXPECT_NEAR(out.Y, 350.0f, 0.5f);

    FNavLocation escape;
    // Starting at Y 150 and facing +Y, the escape ends 350 further on, at Y 500 with X unchanged.
    // The direction passed in decides which way is tried first.
    ASSERT_TRUE(m_nav.m_navMesh->FindEscapeLocation(poly, origin, escape, avoidFire, FVector(0, 1, 0), nullptr));
    EXPECT_NEAR(escape.Location.X, -1400.0f, 0.5f) << "the facing direction first";
    EXPECT_NEAR(escape.Location.Y, 500.0f, 0.5f);
    // Here the pawn faces towards the side where the fire lies. The expectation holds if no escape
    // is found, and also if one is found that ends at least 110 from the hazard, its radius of 60
    // plus 50.
    EXPECT_FALSE(m_nav.m_navMesh->FindEscapeLocation(poly, origin, escape, avoidFire, FVector(-1, -0.75f, 0).GetSafeNormal(), nullptr) &&
                 FVector::Dist2D(escape.Location, FVector(-1500, 0, 0)) < 110.0f)
        << "no way out runs through the fire and its margin";
    // A distance of 200 is requested, yet the result is 350 away, the same step as the escape
    // above. Standing on an excluded polygon takes precedence over the requested distance.
    ASSERT_TRUE(m_nav.m_navMesh->FindOpenLocation(origin, FVector::ZeroVector, out, 200.0f, avoidFire, nullptr));
    EXPECT_NEAR(FVector::Dist2D(out, origin), 350.0f, 0.5f) << "an escape, not a clear spot 200 away";

    // The points are random, so twenty draws are judged. A draw that yields no point is skipped,
    // and 0.01 allows for rounding at both rims.
    for (int32 i = 0; i < 20; ++i)
    {
        if (!m_nav.m_navMesh->GetRandomPointInRing(FVector(1000, 0, 0), 200.0f, 400.0f, out, nullptr, nullptr)) continue;
        const float distance = FVector::Dist2D(out, FVector(1000, 0, 0));
        EXPECT_GE(distance, 200.0f - 0.01f);
        EXPECT_LE(distance, 400.0f + 0.01f);
    }
    ASSERT_TRUE(m_nav.m_navMesh->GetRandomPointInRing(origin, 0.0f, 100.0f, out, nullptr, avoidFire));
    EXPECT_NEAR(FVector::Dist2D(out, origin), 350.0f, 0.5f) << "on a hazard the ring point is the way out";
}

TEST_F(QAINavigationTest, ALinkBoxLetsAPathReachAPlatformNothingElseReaches)
{
    FNavMeshBuildInput input = MakeFloorInput();
    input.AddBox(FBox(FVector(1200, -300, 0), FVector(1800, 300, 200)));
    ASSERT_TRUE(m_nav.Build(input));
    AQAIController* controller = m_nav.SpawnAgent(FVector(-1000, 0, 0));
    UQAIPathFollowerComponent* finder = FQAINavTestWorld::Follower(controller);
    const FVector onPlatform(1500, 0, 200);
    // Partial paths are not allowed here, so a goal that cannot be reached makes FindPath return
    // false instead of leading to the foot of the platform.
    EXPECT_FALSE(finder->FindPath(FVector(-1000, 0, 0), onPlatform, false)) << "no way up yet";

    FActorSpawnParameters params;
    params.bNoFail = true;
    AActor* ladder = m_nav.GetWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector(1000, 0, 0), FRotator::ZeroRotator, params);
    UQNavLinkComponent* link = NewObject<UQNavLinkComponent>(ladder, UQNavLinkComponent::StaticClass(), FName("Link"));
    ladder->SetRootComponent(link);
    link->RegisterComponent();
    link->SetWorldLocation(FVector(1000, 0, 0));
    // Relative to the component at (1000, 0, 0) the ends lie at (1000, 0, 0) on the floor and
    // (1300, 0, 200) on the platform, 100 in from its edge at X 1200.
    link->m_navLinks.Add(FNavigationLink(FVector(0, 0, 0), FVector(300, 0, 200)));  // component space
    // A link becomes part of the mesh when it is built, so adding the component is not enough.
    // Build takes its input by value, which leaves the floor and platform in input unchanged for
    // this second use.
    ASSERT_TRUE(m_nav.Build(input));

    ASSERT_TRUE(finder->FindPath(FVector(-1000, 0, 0), onPlatform, false));
    const FNavMeshPath& path = *finder->GetPath();
    EXPECT_FALSE(path.IsPartial());
    EXPECT_NEAR(path.GetEndLocation().Z, 200.0f, 20.0f);
    bool crossesLink = false;
    for (const FNavPathPoint& point : path.PathPoints) crossesLink |= point.bIsNavLink;
    EXPECT_TRUE(crossesLink);

    // The path came from a direct FindPath and not through ChangeGoalLocation, so the follower's
    // handler is called by hand before it is asked about the path it walks.
    finder->OnPathFound(finder, false);
    EXPECT_FALSE(finder->IsNearNavLinkOnPath(100.0f)) << "the link is far ahead";
    // The pawn was 2000 from the start of the link; now it is 20 away, within the 100 asked for.
    // The 90 in Z is the height at which SpawnAgent places pawns above the floor.
    controller->GetPawnAI()->SetActorLocation(FVector(980, 0, 90));
    EXPECT_TRUE(finder->IsNearNavLinkOnPath(100.0f));
}

TEST_F(QAINavigationTest, AGoalMovedInFrontOfAHazardOnTheStartsPolygonIsAPartialPathThatSucceeds)
{
    m_nav.PaintArea(Corridor, UQNavAreaDefinitionDoor::StaticClass());
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AActor* fire = SpawnHazard(FVector(0, 1350, 0));
    m_nav.m_aiWorld->RegisterNavBlockingActor(fire, QEAIPFF_Fire, 30.0f);
    AQAIController* controller = m_nav.SpawnAgent(West);
    controller->GetPawnAI()->m_pathFlags = 1 << QEAIPFF_Fire;
    UQAIPathFollowerComponent* finder = FQAINavTestWorld::Follower(controller);
    const FVector start(-175, 1350, 0);
    const FVector goal(175, 1350, 0);
    FSharedNavQueryFilter all = MakeShared<FNavigationQueryFilter>(*m_nav.m_navMesh->GetDefaultQueryFilter());
    const NavNodeRef startPoly = m_nav.m_navMesh->FindNearestPoly(start, INVALID_NAVEXTENT, all);
    // The case depends on start, goal and fire sharing one polygon. That polygon is flagged as a
    // whole, so avoiding it is no option and the goal has to be pulled back instead.
    ASSERT_EQ(startPoly, m_nav.m_navMesh->FindNearestPoly(goal, INVALID_NAVEXTENT, all)) << "one corridor polygon";
    ASSERT_EQ(FlagsAt(start) & 2, 2);

    // The request does not allow partial paths and still succeeds, because the search is made for
    // the goal that was moved in front of the fire.
    ASSERT_TRUE(finder->FindPath(start, goal, false)) << "the moved goal was reached: no failure";
    ASSERT_TRUE(finder->HasPath());
    EXPECT_TRUE(finder->GetPath()->IsPartial());
    // Starting at X -175, the path covers less than 25 of the 350 to the requested goal.
    EXPECT_LT(finder->GetPath()->GetEndLocation().X, -150.0f) << "short of the fire and its margin";
    EXPECT_FALSE(controller->GetPawnAI()->m_lastPathSearchFailed);
}

TEST_F(QAINavigationTest, AFailedSearchStampsItsTimeAndMarksThePawnOnlyWhileDebugTextsAreOn)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AQAIController* controller = m_nav.SpawnAgent(West);
    UQAIPathFollowerComponent* finder = FQAINavTestWorld::Follower(controller);
    AQPawnAI* pawn = controller->GetPawnAI();
    // The clock is set by hand, so the stamp of the failure and the time since it can be compared
    // exactly.
    m_nav.GetWorld()->TimeSeconds = 12.0f;
    float seconds = -1.0f;
    EXPECT_FALSE(controller->GetSecondsSinceLastPathProblem(seconds)) << "no failure yet: no problem for the HUD";
    // The floor ends at 2000 in X and Y, so there is nothing to stand on near this goal.
    const FVector nowhere(5000, 5000, 0);
    EXPECT_FALSE(finder->FindPath(West, nowhere, false));
    EXPECT_FLOAT_EQ(finder->GetLastPathSearchFailTime(), 12.0f);
    m_nav.GetWorld()->TimeSeconds = 14.5f;
    ASSERT_TRUE(controller->GetSecondsSinceLastPathProblem(seconds));
    // The failure was stamped at 12 and the clock now reads 14.5, which leaves 2.5.
    EXPECT_FLOAT_EQ(seconds, 2.5f);
    EXPECT_FALSE(pawn->m_lastPathSearchFailed) << "debug texts off";
    pawn->m_shouldUpdateDebugTexts = true;
    EXPECT_FALSE(finder->FindPath(West, nowhere, false));
    EXPECT_TRUE(pawn->m_lastPathSearchFailed);
    // A search that succeeds takes the mark off the pawn again, so the flag speaks of the latest
    // search and not of an earlier failure.
    ASSERT_TRUE(finder->FindPath(West, East, false));
    EXPECT_FALSE(pawn->m_lastPathSearchFailed);
}

TEST_F(QAINavigationTest, AsyncQueriesAreQueuedDeliverOnTheGameThreadAndStaleAnswersChangeNothing)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AQAIController* controller = m_nav.SpawnAgent(West);
    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(controller);
    follower->m_useAsyncPathFinding = true;
    ASSERT_NE(UNavigationSystem::GetNavigationSystem(m_nav.GetWorld()), nullptr);
    ASSERT_TRUE(follower->FindPath(West, East, false));
    // Has to be checked before the first pump, while the answer cannot have been delivered yet.
    // The true returned by FindPath means that the query was queued, not that a path exists.
    EXPECT_TRUE(follower->HasValidQueryID());
    EXPECT_FALSE(follower->HasPath());
    for (int32 i = 0; i < 5000 && follower->HasValidQueryID(); ++i)
    {
        FGameThreadTasks::Pump();
        FPlatformProcess::Sleep(0.001f);
    }
    ASSERT_FALSE(follower->HasValidQueryID());
    ASSERT_TRUE(follower->HasPath());
    EXPECT_EQ(RouteOf(follower->GetPath().Get()), ERoute::North);
    EXPECT_EQ(follower->GetCurrentPathPointIndex(), 0);
}

// ---- the follower ------------------------------------------------------------------------------

TEST_F(QAINavigationTest, TheFollowerPlansOnlyWhenGoalOrPawnMovedBeyondTheRepathDistance)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AQAIController* controller = m_nav.SpawnAgent(West);
    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(controller);
    follower->ChangeGoalLocation(East, true, false);
    ASSERT_TRUE(follower->HasPath());
    // Holding a shared pointer keeps the first path alive. A later path can therefore not be
    // placed at the same address, which makes the pointer comparisons below reliable.
    const FNavPathSharedPtr first = follower->GetPath();
    follower->ChangeGoalLocation(East + FVector(99, 0, 199), true, false);
    EXPECT_EQ(follower->GetPath(), first) << "within the repath distances";
    // A move of exactly 100 in the plane already plans anew, whereas 99 did not. The 199 in height
    // that came with the 99 stayed within its own limit as well.
    follower->ChangeGoalLocation(East + FVector(0, 100, 0), true, false);
    EXPECT_NE(follower->GetPath(), first);
}

TEST_F(QAINavigationTest, TheFollowerMovesStraightOnlyWhenThePathIsTrivialAndNeverWhenForced)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AQAIController* controller = m_nav.SpawnAgent(FVector(-1000, -1500, 0));
    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(controller);
    follower->ChangeGoalLocation(FVector(-400, -1500, 0), false, false);  // open floor: a two-point path
    ASSERT_TRUE(follower->HasPath());
    EXPECT_EQ(follower->GetPath()->PathPoints.Num(), 2);
    // The first step still aims at the start point, the second at the last one. Moving straight is
    // decided when the target is the last point, so it takes two calls to see it.
    EXPECT_EQ(follower->FollowPath(0.1f, FVector2D::ZeroVector, QAIMVM_Roaming, false, false), QAIFPR_FollowingPath);
    EXPECT_FALSE(follower->IsMovingDirectly()) << "still on the start point";
    EXPECT_EQ(follower->FollowPath(0.1f, FVector2D::ZeroVector, QAIMVM_Roaming, false, false), QAIFPR_FollowingPath);
    EXPECT_TRUE(follower->IsMovingDirectly()) << "heading for the last point, and it is straight ahead";
    EXPECT_EQ(controller->GetPawnAI()->m_stance, QAIS_Roaming);

    // From south-west of the first block the straight line to East runs into the block, so the
    // path needs corners and has to be followed point by point.
    follower->ChangeGoalLocation(East, false, false);  // round the block: not trivial
    follower->FollowPath(0.1f, FVector2D::ZeroVector, QAIMVM_NoneSet, false, false);
    EXPECT_FALSE(follower->IsMovingDirectly());

    follower->ClearPath();
    follower->ChangeGoalLocation(FVector(-1000, -1450, 0), true, false);  // too close to plan; forced
    EXPECT_FALSE(follower->ShouldMoveDirectly()) << "forced path finding never moves straight";
    follower->ClearPath();
    EXPECT_FALSE(follower->ShouldMoveDirectly()) << "not even without a path";
}

TEST_F(QAINavigationTest, GoalToleranceFallsBackToTheFollowersDefaultAndReachingStopsTheMovement)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AQAIController* controller = m_nav.SpawnAgent(FVector(-1000, -1500, 0));
    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(controller);
    follower->ChangeGoalLocation(FVector(-1000, -1450, 0), false, false);
    AQPawnAI* pawn = controller->GetPawnAI();
    // The goal is at Y -1450, so the pawn ends up 8 short of it. That distance lies between the
    // tolerances tried below: under 10 and 20, over 5.
    pawn->SetActorLocation(FVector(-1000, -1458, 90));
    ASSERT_NEAR(FVector::Dist2D(pawn->GetActorLocation(), follower->GetPathGoal()), 8.0f, 1.0f);
    // A tolerance of zero does not demand an exact hit; it stands for the follower's own default.
    EXPECT_TRUE(follower->HasReachedGoal(pawn, FVector2D(0, 0))) << "the default reach of 10";
    EXPECT_TRUE(follower->HasReachedGoal(pawn, FVector2D(20, 200)));
    EXPECT_FALSE(follower->HasReachedGoal(pawn, FVector2D(5, 200)));
    EXPECT_EQ(follower->FollowPath(0.1f, FVector2D(20, 200), QAIMVM_NoneSet, false, false), QAIFPR_GoalReached);
}

TEST_F(QAINavigationTest, ReducePathPointsKeepsTheFirstPointsAndRefusesBadCounts)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AQAIController* controller = m_nav.SpawnAgent(West);
    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(controller);
    follower->ChangeGoalLocation(East, true, false);
    ASSERT_TRUE(follower->HasPath());
    const int32 points = follower->GetPath()->PathPoints.Num();
    // With fewer than three points, reducing to two below would cut nothing and the check would be
    // empty.
    ASSERT_GE(points, 3);
    // The full number of points is refused just like a negative one, so a valid argument is 0 up
    // to one less than the current count.
    for (int32 bad : {-1, points})
    {
        follower->ReducePathPoints(bad);
        EXPECT_EQ(follower->GetPath()->PathPoints.Num(), points);
    }
    EXPECT_EQ(m_nav.m_logs.Count("Sent a negative or too high value for removal to removal of path points."), 2);
    // The argument is the number of points to keep: 2 leaves two, and 0 empties the path but does
    // not discard it, as GetPath is still used afterwards.
    follower->ReducePathPoints(2);
    EXPECT_EQ(follower->GetPath()->PathPoints.Num(), 2);
    follower->ReducePathPoints(0);
    EXPECT_EQ(follower->GetPath()->PathPoints.Num(), 0);
}

TEST_F(QAINavigationTest, TheControllerJudgesTheInteractionDirectionByTheCurrentPathPoint)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AQAIController* controller = m_nav.SpawnAgent(West);
    EXPECT_FALSE(controller->IsNavTargetCorrectDirection(East)) << "no path yet";
    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(controller);
    follower->ChangeGoalLocation(East, true, false);
    // Index 0 is where the pawn already stands and gives no direction, so one step is taken to
    // make the first real corner the current point.
    follower->FollowPath(0.1f, FVector2D::ZeroVector, QAIMVM_NoneSet, false, false);  // past the start point
    FNavPathPoint point;
    ASSERT_TRUE(follower->GetCurrentPathPoint(point));
    ASSERT_GT(follower->GetCurrentPathPointIndex(), 0);
    // From (-1000, 600) the current point lies to the north-east at the corridor, and so does (0,
    // 1400). The second location is due south, away from it.
    EXPECT_TRUE(controller->IsNavTargetCorrectDirection(FVector(0, 1400, 0))) << "towards the corridor";
    EXPECT_FALSE(controller->IsNavTargetCorrectDirection(FVector(-1000, -1500, 0)));
}

TEST_F(QAINavigationTest, ClearAheadMeansTheWayToThePointAheadIsOpen)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AQAIController* controller = m_nav.SpawnAgent(FVector(-300, 0, 0));
    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(controller);
    AQPawnAI* pawn = controller->GetPawnAI();
    follower->ChangeGoalLocation(FVector(-1000, 0, 0), false, false);
    // Clearing the path leaves the goal in place, so the question is about the straight line to
    // the goal.
    follower->ClearPath();  // straight at the goal: open floor
    EXPECT_TRUE(pawn->IsClearAhead());
    follower->ChangeGoalLocation(FVector(1000, 0, 0), false, false);
    follower->ClearPath();  // straight at the goal: into the block
    // The pawn stands at X -300 and the block begins at -200, so the line to X 1000 is cut after
    // about 100.
    EXPECT_FALSE(pawn->IsClearAhead());
}

TEST_F(QAINavigationTest, ADumbMovementVolumeOnThePathSetsTheFollowersPolicyAndItsFaceCountsAsInside)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AQAIController* controller = m_nav.SpawnAgent(FVector(-1000, -1500, 0));
    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(controller);
    follower->ChangeGoalLocation(FVector(-400, -1500, 0), false, false);
    ASSERT_TRUE(follower->HasPath());
    EXPECT_TRUE(follower->IsPathFreeOfDumbMovementVolumes());
    const FVector end = follower->GetPath()->GetEndLocation();

    FActorSpawnParameters params;
    params.bNoFail = true;
    // the brush is +-100 around the actor: its -X face goes through the path's last point
    AQAIDumbMovementVolume* volume =
        m_nav.GetWorld()->SpawnActor<AQAIDumbMovementVolume>(AQAIDumbMovementVolume::StaticClass(), end + FVector(100, 0, 0), FRotator::ZeroRotator, params);
    volume->m_movementType = FQSVT_NoDumbMovement;
    // The volume puts itself on the AI world's list when it is spawned; nothing in this test adds
    // it.
    ASSERT_EQ(m_nav.m_aiWorld->m_globalDumbMovementVolumeList.Num(), 1);
    EXPECT_FALSE(follower->IsPathFreeOfDumbMovementVolumes());
    EXPECT_EQ(follower->GetDumbMovementModeForPath(), FQSVT_NoDumbMovement);
    // The path was found before the volume existed. Calling the handler makes the follower judge
    // it again and store the result in the two members checked next.
    follower->OnPathFound(follower, false);
    EXPECT_FALSE(follower->m_isDumbMovementAllowed);
    EXPECT_EQ(follower->m_dumbMovementMode, FQSVT_NoDumbMovement);
    EXPECT_FALSE(follower->ShouldMoveDirectly());

    volume->SetActorLocation(end + FVector(100.02f, 0, 0));
    EXPECT_TRUE(follower->IsPathFreeOfDumbMovementVolumes()) << "0.02 off the face is outside";
    // With no volume touching the path, the mode falls back to the simple one.
    EXPECT_EQ(follower->GetDumbMovementModeForPath(), FQSVT_SimpleDumbMovement);
}

TEST_F(QAINavigationTest, APawnIsOnItsPathWithinTheToleranceOfAnySegment)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AQAIController* controller = m_nav.SpawnAgent(FVector(-1000, -1500, 0));
    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(controller);
    // The tolerance is larger than the whole floor, so the false can come from nothing but the
    // missing path.
    EXPECT_FALSE(follower->IsOnPath(10000.0f)) << "no path";
    follower->ChangeGoalLocation(FVector(-400, -1500, 0), false, false);
    ASSERT_TRUE(follower->HasPath());
    APawn* pawn = controller->GetPawn();
    ASSERT_NE(pawn, nullptr);
    const FVector onTheWay = pawn->GetActorLocation() + FVector(300, 0, 0);
    // Halfway along a path of about 600 both of its points are roughly 300 away, and the pawn is
    // 80 to the side. Passing at 100 and failing at 50 shows that the distance to the segment
    // counts, not the distance to the points.
    pawn->SetActorLocation(onTheWay + FVector(0, 80, 0));
    EXPECT_TRUE(follower->IsOnPath(100.0f));
    EXPECT_FALSE(follower->IsOnPath(50.0f));
}

TEST_F(QAINavigationTest, ABoxAcrossThePathIsOnTheWayAndOneBesideItIsNot)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    AQAIController* controller = m_nav.SpawnAgent(FVector(-1000, -1500, 0));
    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(controller);
    follower->ChangeGoalLocation(FVector(-400, -1500, 0), false, false);
    ASSERT_TRUE(follower->HasPath());
    // The area component serves merely as a box, so it needs no area class and the mesh is not
    // rebuilt. It spans X -750 to -650 across the path, which runs along Y -1500 from X -1000 to
    // -400.
    UQNavAreaComponent* box = m_nav.PaintArea(FBox(FVector(-750, -1550, -50), FVector(-650, -1450, 150)), nullptr);
    EXPECT_TRUE(follower->PathBoxIntersectTest(box));
    box->SetWorldLocation(FVector(-700, -1000, 50));
    EXPECT_FALSE(follower->PathBoxIntersectTest(box));
    EXPECT_FALSE(follower->PathBoxIntersectTest(nullptr));
}

TEST_F(QAINavigationTest, AnAsyncPathThatStopsShortIsKeptOnlyWhenTheRequestAllowedIt)
{
    FNavMeshBuildInput input = MakeFloorInput();
    // The floor ends at X 2000 and the island begins at 2500. The goal has a polygon of its own,
    // but no connection leads there, so the best path stops at the floor's edge.
    input.AddQuad(FVector(2500, -300, 0), FVector(3100, -300, 0), FVector(3100, 300, 0), FVector(2500, 300, 0));  // an island
    ASSERT_TRUE(m_nav.Build(input));
    AQAIController* controller = m_nav.SpawnAgent(FVector(-1000, 0, 0));
    // A plain path finder is added next to the follower that SpawnAgent created, so the rule is
    // tested without any of the follower's own handling.
    UQAIPathFinderComponent* finder = NewObject<UQAIPathFinderComponent>(controller, UQAIPathFinderComponent::StaticClass(), FName("Finder"));
    finder->RegisterComponent();
    finder->m_useAsyncPathFinding = true;
    for (const bool allowPartial : {false, true})
    {
        SCOPED_TRACE(allowPartial ? "partial allowed" : "partial not allowed");
        // Both rounds use the same finder, so a path left from one must not be taken for the
        // result of the next.
        finder->ClearPath();
        ASSERT_TRUE(finder->FindPath(FVector(-1000, 0, 0), FVector(2800, 0, 0), allowPartial)) << "queued";
        for (int32 i = 0; i < 5000 && finder->HasValidQueryID(); ++i)
        {
            FGameThreadTasks::Pump();
            FPlatformProcess::Sleep(0.001f);
        }
        ASSERT_FALSE(finder->HasValidQueryID());
        // Whether a partial path is accepted is decided when the answer arrives. FindPath returned
        // true in both rounds, since it had just queued the query.
        EXPECT_EQ(finder->HasPath(), allowPartial);
        if (allowPartial) { EXPECT_TRUE(finder->GetPath()->IsPartial()); }
    }
}

TEST_F(QAINavigationTest, APathIsJudgedAgainstTheDumbMovementVolumesWhetherItIsFoundAtOnceOrArrivesLater)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    const FVector start(-1000, -1500, 0);
    const FVector goal(-400, -1500, 0);
    FActorSpawnParameters params;
    params.bNoFail = true;
    // In contrast to the test that spawns its volume after the path, this one is there beforehand,
    // so finding the path must by itself bring the policy up to date.
    AQAIDumbMovementVolume* volume =
        m_nav.GetWorld()->SpawnActor<AQAIDumbMovementVolume>(AQAIDumbMovementVolume::StaticClass(), goal, FRotator::ZeroRotator, params);
    volume->m_movementType = FQSVT_NoDumbMovement;
    for (const bool async : {false, true})
    {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        // Each round needs a new agent, because the first one's policy has already been changed by
        // the volume and the assertion below relies on the default.
        AQAIController* controller = m_nav.SpawnAgent(start);
        UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(controller);
        follower->m_useAsyncPathFinding = async;
        ASSERT_TRUE(follower->m_isDumbMovementAllowed);
        follower->ChangeGoalLocation(goal, false, false);
        // In the synchronous round there is no query and this returns at once, which lets both
        // rounds share the code.
        WaitForQuery(follower);
        ASSERT_TRUE(follower->HasPath());
        EXPECT_FALSE(follower->m_isDumbMovementAllowed);
        EXPECT_EQ(follower->m_dumbMovementMode, FQSVT_NoDumbMovement);
        EXPECT_FALSE(follower->ShouldMoveDirectly()) << "the volume forbids moving straight";
        EXPECT_EQ(follower->GetCurrentPathPointIndex(), 0);
    }
}

TEST_F(QAINavigationTest, AskingWhetherTheWayAheadIsClearMovesNothingAlongThePath)
{
    ASSERT_TRUE(m_nav.Build(MakeRouteInput()));
    struct FCase
    {
        const char* name;
        bool force;  // forced: the pawn follows the path; else a trivial path makes it move straight
    };
    for (const FCase& c : {FCase{"following the path", true}, FCase{"free to move straight", false}})
    {
        SCOPED_TRACE(c.name);
        AQAIController* controller = m_nav.SpawnAgent(FVector(-1000, -1500, 0));
        UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(controller);
        AQPawnAI* pawn = controller->GetPawnAI();
        follower->ChangeGoalLocation(FVector(-400, -1500, 0), c.force, false);
        ASSERT_TRUE(follower->HasPath());
        ASSERT_EQ(follower->GetCurrentPathPointIndex(), 0);
        ASSERT_FALSE(follower->IsMovingDirectly());
        const FVector peeked = follower->PeekNextMoveTarget(pawn);
        // Asked three times, because a question that moved the path on by one point would do so on
        // each call.
        for (int32 i = 0; i < 3; ++i) EXPECT_TRUE(pawn->IsClearAhead());
        EXPECT_EQ(follower->GetCurrentPathPointIndex(), 0) << "a question leaves the path index alone";
        EXPECT_FALSE(follower->IsMovingDirectly());
        // the walk itself does move on, to where the question looked
        EXPECT_TRUE(follower->GetNextMoveTarget(pawn).Equals(peeked, 0.01f));
        // GetNextMoveTarget is the call with the side effect: it steps from the start point to the
        // next one, where PeekNextMoveTarget had looked without moving.
        EXPECT_EQ(follower->GetCurrentPathPointIndex(), 1);
        // Peeks a second time from index 1, where the last point is the target and the decision to
        // move straight is due, so the two functions are compared in that state too.
        const FVector peekedAgain = follower->PeekNextMoveTarget(pawn);
        EXPECT_TRUE(follower->GetNextMoveTarget(pawn).Equals(peekedAgain, 0.01f));
        EXPECT_EQ(follower->IsMovingDirectly(), !c.force) << "a trivial rest of the path is walked straight unless forced";
    }
}

TEST_F(QAINavigationTest, TheStuckReactionIsAReflectedEnumFoundByItsPathUnderTheFollower)
{
    const UEnum* stuck = FindEnumByPath("RKGame.QAIPathFollowerComponent.EQStuck");
    ASSERT_NE(stuck, nullptr);
    EXPECT_EQ(stuck->GetOuter(), UQAIPathFollowerComponent::StaticClass());
    // The path with the /Script/ prefix and the one without it must lead to the same enum object,
    // not merely to equal ones.
    EXPECT_EQ(FindEnumByPath("/Script/RKGame.QAIPathFollowerComponent.EQStuck"), stuck);
    EXPECT_EQ(stuck->GetValueByNameString("StuckEvent"), UQAIPathFollowerComponent::StuckEvent);
    const FProperty* reaction = UQAIPathFollowerComponent::StaticClass()->FindPropertyByName("m_stuckReaction");
    ASSERT_NE(reaction, nullptr);
    // CPF_Edit marks the property as editable, so the reaction can be set in the editor.
    EXPECT_TRUE(reaction->HasAnyPropertyFlags(CPF_Edit));

    UQAIPathFollowerComponent* follower = FQAINavTestWorld::Follower(m_nav.SpawnAgent(West));
    // Sets each value and reads its name back, which ties the C++ enumerators to the reflected
    // names.
    for (const auto& [value, name] : {std::pair{UQAIPathFollowerComponent::NoReaction, "NoReaction"},
                                      std::pair{UQAIPathFollowerComponent::ResetEvent, "ResetEvent"},
                                      std::pair{UQAIPathFollowerComponent::StuckEvent, "StuckEvent"}})
    {
        follower->SetStuckReaction(value);
        EXPECT_EQ(follower->GetStuckReactionName(), name);
    }
}
