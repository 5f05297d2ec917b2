/*
 * Writes small JSON maps into a temporary content root, loads them through FMapLoader and checks
 * the worlds that come out. The fixture's Load keeps each world for teardown and the latest error
 * for the test to read. The test actor records its construction and begin play, which shows how
 * far the world has taken it. Sub levels appear only after the world has begun play and its
 * streaming has been updated or ticked, so those tests follow that order. A bad entry inside a map
 * is logged and the rest still loads, whereas a bad name or unreadable file gives no world.
 */
#include "Content/AssetPaths.h"
#include "Engine/MapLoader.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/LevelScriptActor.h"

#include "Core/Logging/LogCapture.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// Gives a map's "components" block a property to set. The default of 1 differs from the 9 in the
// map, so a value that was not applied shows.
class UMapTestComponent : public USceneComponent
{
    DECLARE_CLASS(UMapTestComponent, USceneComponent)
public:
    using USceneComponent::USceneComponent;
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_power", &UMapTestComponent::m_power); }
    int32 m_power = 1;
};

// Its three reflected properties cover a string, an object reference and a struct written as text;
// the remaining fields record what the engine did to the actor.
class AMapTestActor : public AActor
{
    DECLARE_CLASS(AMapTestActor, AActor)
public:
    explicit AMapTestActor(const FObjectInitializer& init) : Super(init)
    {
        // "Body" is the key by which a map's "components" block addresses this component. As the
        // root it also carries the actor's location and rotation.
        RootComponent = CreateDefaultSubobject<UMapTestComponent>("Body");
    }
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_label", &AMapTestActor::m_label);
        c.Property("m_target", &AMapTestActor::m_target);
        c.Property("m_offset", &AMapTestActor::m_offset);
    }
    void BeginPlay() override
    {
        Super::BeginPlay();
        m_begun = true;
    }
    // Keeps the location it is handed as well as the count, so a construction run before the actor
    // was put in its place would show up as a wrong position.
    void OnConstruction(const FTransform& transform) override
    {
        ++m_constructions;
        m_constructedAt = transform.GetLocation();
    }
    int32 m_constructions = 0;
    FVector m_constructedAt = FVector::ZeroVector;
    FString m_label;
    AActor* m_target = nullptr;
    FVector m_offset = FVector::ZeroVector;
    bool m_begun = false;
};

// Adds nothing to its parent; a successful cast to it proves that the class named in the file was
// used and not the plain level script actor.
class AMapTestLevelScript : public ALevelScriptActor
{
    DECLARE_CLASS(AMapTestLevelScript, ALevelScriptActor)
public:
    using ALevelScriptActor::ALevelScriptActor;
};
}

// Maps name these classes by this package and the class name without its prefix, as in
// "/Script/EngineTests.MapTestActor".
IMPLEMENT_CLASS(UMapTestComponent, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AMapTestActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AMapTestLevelScript, "/Script/EngineTests", CLASS_None)

class MapLoaderTest : public ::testing::Test
{
protected:
    // The content root has to be set before a load, since map names are resolved under it. The
    // Maps directory is made here because an ofstream doesn't create directories: Write would then
    // silently produce no file.
    void SetUp() override
    {
        FAssetPaths::SetContentRootForTests(FString(m_dir.Path().c_str()));
        FMapLoader::Install();
        std::filesystem::create_directories(m_dir.Path() / "Maps");
    }
    // Runs even when an ASSERT has ended a test early, so the tests never destroy their worlds
    // themselves. The worlds go first and the garbage collection follows.
    void TearDown() override
    {
        FAssetPaths::SetContentRootForTests("");
        for (UWorld* world : m_worlds) world->DestroyWorld();
        CollectGarbage();
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a Load reads it.
    void Write(const char* name, const char* text) { std::ofstream(m_dir.Path() / "Maps" / name) << text; }
    // Takes a full package name such as "/Game/Maps/Test" or a short one such as "Main". m_error
    // is overwritten by each call, so a test has to read it before the next load.
    UWorld* Load(const char* map)
    {
        FString error;
        UWorld* world = FMapLoader::LoadWorld(map, EWorldType::Game, error);
        // A refused map gives null, which must stay out of the list because TearDown calls
        // DestroyWorld on each entry.
        if (world) m_worlds.Add(world);
        m_error = error;
        return world;
    }
    FTempDirectory m_dir{"dav-maps"};
    TArray<UWorld*> m_worlds;
    FString m_error;
};

TEST_F(MapLoaderTest, PlacedActorsWithPropertiesComponentsAndGeometry)
{
    // Good and bad entries are mixed on purpose: a box, a mesh and a box with no extent in X, then
    // two actors of a known class and one of an unknown class. Door_2 refers to Lamp, which comes
    // after it.
    Write("Test.json", R"json({
      "type": "World",
      "worldSettings": { "properties": { "KillZ": "-777" } },
      "geometry": [ { "type": "box", "name": "Floor", "center": [0, 0, -10], "extent": [100, 100, 10] },
                    { "type": "mesh", "vertices": [[0,0,0],[100,0,0],[0,100,0]], "indices": [0, 1, 2] },
                    { "type": "box", "extent": [0, 1, 1] } ],
      "actors": [
        { "class": "/Script/EngineTests.MapTestActor", "name": "Door_2", "location": [10, 20, 30], "rotation": [0, 90, 0],
          "properties": { "m_label": "front door", "m_offset": "(X=1,Y=2,Z=3)",
                          "m_target": "/Game/Maps/Test.Test:PersistentLevel.Lamp" },
          "components": { "Body": { "m_power": "9" } } },
        { "class": "/Script/EngineTests.MapTestActor", "name": "Lamp" },
        { "class": "/Script/EngineTests.NoSuchClass", "name": "Ghost" }
      ]
    })json");
    // Opened before the load, because that is when the refused entries are logged.
    FLogCapture capture;
    UWorld* world = Load("/Game/Maps/Test");
    ASSERT_NE(world, nullptr) << *m_error;
    EXPECT_FLOAT_EQ(world->GetWorldSettings()->KillZ, -777.0f);
    EXPECT_EQ(world->PersistentLevel->StaticGeometry.Num(), 2);  // the flat box is refused
    EXPECT_TRUE(capture.Contains("is malformed"));
    EXPECT_TRUE(capture.Contains("NoSuchClass"));

    // The "name" in the file becomes the object's name within the persistent level.
    AMapTestActor* door = FindObject<AMapTestActor>(world->PersistentLevel, "Door_2");
    AMapTestActor* lamp = FindObject<AMapTestActor>(world->PersistentLevel, "Lamp");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(lamp, nullptr);
    EXPECT_STREQ(*door->GetPathName(), "/Game/Maps/Test.Test:PersistentLevel.Door_2");
    EXPECT_EQ(door->GetActorLocation(), FVector(10, 20, 30));
    // A rotation is listed as pitch, yaw, roll, so the 90 in the middle of [0, 90, 0] is the yaw.
    EXPECT_NEAR(door->GetActorRotation().Yaw, 90.0f, 1e-3f);
    EXPECT_STREQ(*door->m_label, "front door");
    EXPECT_EQ(door->m_offset, FVector(1, 2, 3));
    // The cast relies on the constructor having made "Body" the root component.
    EXPECT_EQ(static_cast<UMapTestComponent*>(door->GetRootComponent())->m_power, 9);
    // a reference to an actor placed later in the file is found only when it exists already
    EXPECT_EQ(door->m_target, nullptr);

    // Loading alone does not begin play: the actors are first initialised and then begun, and
    // m_begun is set only by the second step.
    world->InitializeActorsForPlay(FURL());
    world->BeginPlay();
    EXPECT_TRUE(door->m_begun);
    EXPECT_TRUE(door->GetRootComponent()->IsRegistered());
}

TEST_F(MapLoaderTest, StreamedLevelLoadsAndShows)
{
    // "loaded" and "visible" are separate requests; this sub level is to be in memory but not yet
    // part of the world.
    Write("Main.json", R"({ "type": "World", "streamingLevels": [ { "package": "/Game/Maps/Main_Sub", "loaded": true, "visible": false } ] })");
    Write("Main_Sub.json", R"({ "type": "Level", "actors": [ { "class": "/Script/EngineTests.MapTestActor", "name": "SubActor" } ] })");
    UWorld* world = Load("Main");
    ASSERT_NE(world, nullptr) << *m_error;
    world->BeginPlay();
    ASSERT_EQ(world->StreamingLevels.Num(), 1);
    ULevelStreaming* streaming = world->StreamingLevels[0];
    // A single update is enough for the level to be loaded.
    world->UpdateLevelStreaming();
    ASSERT_TRUE(streaming->IsLevelLoaded());
    EXPECT_FALSE(streaming->IsLevelVisible());
    TArray<AMapTestActor*> actors;
    // Actors of a level that is loaded but hidden are not found through the world.
    world->GetActorsOfClass(actors);
    EXPECT_TRUE(actors.IsEmpty());

    // The flag only states what is wanted; the tick that follows carries it out.
    streaming->bShouldBeVisible = true;
    world->Tick(LEVELTICK_All, 0.1f);
    world->GetActorsOfClass(actors);
    ASSERT_EQ(actors.Num(), 1);
    // The world was already playing when the level was shown, so its actors have to begin play at
    // that moment.
    EXPECT_TRUE(actors[0]->m_begun);
    EXPECT_STREQ(*streaming->GetLoadedLevel()->GetPackageName().ToString(), "/Game/Maps/Main_Sub");

    streaming->bShouldBeVisible = false;
    world->Tick(LEVELTICK_All, 0.1f);
    // The array still holds SubActor from the query before, so finding it empty also shows that
    // the query clears what it is given.
    world->GetActorsOfClass(actors);
    EXPECT_TRUE(actors.IsEmpty());
}

TEST_F(MapLoaderTest, PlacedActorsRunTheirConstructionOnceWhereTheMapPutsThem)
{
    Write("Built.json", R"({ "type": "World", "actors": [ { "class": "/Script/EngineTests.MapTestActor", "name": "Placed", "location": [10, 20, 30] } ] })");
    UWorld* world = Load("Built");
    ASSERT_NE(world, nullptr) << *m_error;
    FURL url(nullptr, "/Game/Maps/Built", TRAVEL_Absolute);
    world->InitializeActorsForPlay(url);
    TArray<AMapTestActor*> actors;
    world->GetActorsOfClass(actors);
    ASSERT_EQ(actors.Num(), 1);
    // Read after both the load and the initialisation, so a construction run in each of them would
    // give 2.
    EXPECT_EQ(actors[0]->m_constructions, 1);
    // A construction run before the map's location was applied would have recorded the origin
    // instead.
    EXPECT_EQ(actors[0]->m_constructedAt, FVector(10, 20, 30));

    // a spawned one has it at spawn, once
    AMapTestActor* spawned = world->SpawnActor<AMapTestActor>();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->m_constructions, 1);
    // An explicit rerun adds one to the run at spawn, which gives 2.
    spawned->RerunConstructionScripts();
    EXPECT_EQ(spawned->m_constructions, 2);
}

TEST_F(MapLoaderTest, EachLevelGetsTheScriptActorItsFileNames)
{
    // The main level names the test's own script class, its sub level the engine's base class, and
    // the third map a class that exists but is no level script.
    Write("Scripted.json", R"({ "type": "World", "levelScript": "/Script/EngineTests.MapTestLevelScript",
                               "streamingLevels": [ { "package": "/Game/Maps/Scripted_Sub", "loaded": true, "visible": true } ] })");
    Write("Scripted_Sub.json", R"({ "type": "Level", "levelScript": "/Script/Engine.LevelScriptActor" })");
    Write("Plain.json", R"({ "type": "World", "levelScript": "/Script/Engine.PlayerStart" })");
    UWorld* world = Load("Scripted");
    ASSERT_NE(world, nullptr) << *m_error;
    AMapTestLevelScript* script = Cast<AMapTestLevelScript>(world->PersistentLevel->GetLevelScriptActor());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetLevel(), world->PersistentLevel);
    // The script actor is listed among the level's actors like a placed one.
    EXPECT_TRUE(world->PersistentLevel->Actors.Contains(script));
    world->BeginPlay();
    world->UpdateLevelStreaming();
    // The persistent level is counted too, so index 1 below is the streamed one.
    ASSERT_EQ(world->GetLevels().Num(), 2);
    ALevelScriptActor* subScript = world->GetLevels()[1]->GetLevelScriptActor();
    ASSERT_NE(subScript, nullptr);
    // Compares the exact class, since a cast to the base would also accept a subclass.
    EXPECT_EQ(subScript->GetClass(), ALevelScriptActor::StaticClass());
    // This level joined a world that had already begun play, so its script actor has to be
    // initialised as part of joining.
    EXPECT_TRUE(subScript->IsActorInitialized());

    // a class that is no level script is refused, and the level has none
    FLogCapture log;
    // The map itself still loads; only its script actor is left out.
    UWorld* plain = Load("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->PersistentLevel->GetLevelScriptActor(), nullptr);
    EXPECT_TRUE(log.Contains("level script class /Script/Engine.PlayerStart is not a level script actor class"));
}

TEST_F(MapLoaderTest, BadNamesAndFilesAreRefused)
{
    Write("Broken.json", "{ not json");
    struct FCase
    {
        const char* map;
        const char* errorPart;
    };
    // The messages tell the stages apart. Missing is a proper name without a file, Broken has a
    // file that does not parse, and the last two are refused for the name itself: one climbs out
    // with "..", the other does not start with /Game.
    const FCase cases[] = {
        {"/Game/Maps/Missing", "no file"},
        {"/Game/Maps/Broken", "not a map file"},
        {"/Game/../../etc/passwd", "not a map name"},
        {"/Engine/Secret", "not a map name"},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(Load(c.map), nullptr) << c.map;
        EXPECT_TRUE(m_error.Contains(c.errorPart)) << c.map << ": " << *m_error;
    }
    FString filename;
    // No Sample.json was written, so success here means that the name could be turned into a path,
    // not that the file exists.
    EXPECT_TRUE(FMapLoader::GetMapFilename("Sample", filename));
    EXPECT_TRUE(filename.EndsWith("Maps/Sample.json"));
}

TEST_F(MapLoaderTest, BurnableGroundAreasAndPointsBecomeInstancesInFileOrder)
{
    // The first area has X at 0, 128 and 256 and Y at 0 and 128, both ends included, which makes 3
    // * 2 = 6 points. The fourth would need about 62.5 million steps along each side, so it has to
    // be refused before any points are made.
    Write("Burn.json", R"json({
      "type": "World",
      "burnableGround": [ { "min": [0, 0, 5], "max": [256, 128, 5], "spacing": 128 },
                          { "points": [[1000, 2000, 3]] },
                          { "min": [0, 0, 0], "max": [100, 100, 0], "spacing": 0.001 },
                          { "min": [0, 0, 0], "max": [1e9, 1e9, 0], "spacing": 16 },
                          { "points": [[1, 2]] },
                          "nonsense" ],
      "streamingLevels": [ { "package": "/Game/Maps/Burn_Sub", "loaded": true, "visible": true } ]
    })json");
    Write("Burn_Sub.json", R"({ "type": "Level", "burnableGround": [ { "points": [[7, 8, 9]] } ] })");
    FLogCapture capture;
    UWorld* world = Load("Burn");
    ASSERT_NE(world, nullptr) << *m_error;
    // Y runs fastest within an area, and the single listed point follows as the seventh. The order
    // is part of what is checked, as the arrays are compared element by element.
    const TArray<FVector> expected = {FVector(0, 0, 5),   FVector(0, 128, 5),   FVector(128, 0, 5), FVector(128, 128, 5),
                                      FVector(256, 0, 5), FVector(256, 128, 5), FVector(1000, 2000, 3)};
    EXPECT_EQ(world->PersistentLevel->BurnableGroundInstances, expected);
    // the tiny spacing, the short point and the string are malformed; the huge area is too big
    EXPECT_EQ(capture.Count("is malformed; left out"), 3);
    EXPECT_TRUE(capture.Contains("holds more than"));

    world->BeginPlay();
    world->UpdateLevelStreaming();
    ASSERT_TRUE(world->StreamingLevels[0]->IsLevelLoaded());
    // The sub level keeps its point in its own list; it isn't merged into the persistent level's.
    EXPECT_EQ(world->StreamingLevels[0]->LoadedLevel->BurnableGroundInstances, TArray<FVector>({FVector(7, 8, 9)}));
}

TEST_F(MapLoaderTest, APlacedActorThatReplicatesIsSimulatedOnTheOtherSide)
{
    // Only Shared replicates, and it does so through a property in the map, so its remote role has
    // to follow a value that was set after the class defaults.
    Write("Roles.json", R"json({
      "type": "World",
      "actors": [
        { "class": "/Script/EngineTests.MapTestActor", "name": "Quiet" },
        { "class": "/Script/EngineTests.MapTestActor", "name": "Shared", "properties": { "bReplicates": "True" } }
      ]
    })json");
    UWorld* world = Load("/Game/Maps/Roles");
    ASSERT_NE(world, nullptr) << *m_error;
    AMapTestActor* quiet = FindObject<AMapTestActor>(world->PersistentLevel, "Quiet");
    AMapTestActor* shared = FindObject<AMapTestActor>(world->PersistentLevel, "Shared");
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(shared, nullptr);
    // Marks the actor as one that came with the map and was not spawned during play.
    EXPECT_TRUE(shared->bNetStartup);
    // The side that loaded the map keeps authority; replication changes only the role that the
    // other side is given.
    EXPECT_EQ(shared->Role, ROLE_Authority);
    EXPECT_EQ(shared->GetRemoteRole(), ROLE_SimulatedProxy);
    EXPECT_EQ(quiet->GetRemoteRole(), ROLE_None);
}

TEST_F(MapLoaderTest, LootPositionsKeepTheFileOrderAndTheirOwnersAndAMalformedOneKeepsItsSlotEmpty)
{
    // Entry 0 sets every field, 1 only the location, and 2 names an owner that isn't there.
    // Entries 3 to 8 are each malformed in one way: no location, a location of two numbers, a
    // negative index, text for a flag, a number for an owner, and no object at all. Entry 9 is
    // good again and shows that the ids did not shift.
    Write("Loot.json", R"json({
      "type": "World",
      "actors": [ { "class": "/Script/EngineTests.MapTestActor", "name": "Shelf" } ],
      "staticLootPositions": [
        { "owner": "Shelf", "localIndex": 2, "location": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
          "randomiseYaw": true, "physicalise": true, "initialVelocity": [0, 0, 100], "initialAngularVelocity": [0, 90, 0],
          "attachBone": "hand_r" },
        { "location": [4, 5, 6] },
        { "owner": "Nobody", "location": [7, 8, 9] },
        { "rotation": [0, 0, 0] },
        { "location": [1, 2] },
        { "location": [1, 2, 3], "localIndex": -1 },
        { "location": [1, 2, 3], "randomiseYaw": "yes" },
        { "location": [1, 2, 3], "owner": 5 },
        "nonsense",
        { "owner": "Shelf", "localIndex": 1, "location": [10, 11, 12] } ]
    })json");
    FLogCapture capture;
    UWorld* world = Load("Loot");
    ASSERT_NE(world, nullptr) << *m_error;
    const TArray<FQManagedLootPosition>& positions = world->PersistentLevel->m_staticLootPositions;
    // An ASSERT, because the checks below index up to 9 and would run past a shorter array.
    ASSERT_EQ(positions.Num(), 10) << "every entry keeps its slot: the index is the id on every machine";
    const FQManagedLootPosition& shelf = positions[0];
    ASSERT_NE(shelf.m_owningActor, nullptr);
    EXPECT_EQ(shelf.m_owningActor->GetName(), "Shelf");
    EXPECT_EQ(shelf.m_localIndex, 2);
    EXPECT_EQ(shelf.m_lootTransform.GetLocation(), FVector(1, 2, 3));
    EXPECT_EQ(shelf.m_lootTransform.GetScale3D(), FVector(2, 2, 2));
    EXPECT_NEAR(shelf.m_lootTransform.Rotator().Yaw, 90.0f, 1e-3f);
    EXPECT_TRUE(shelf.m_randomiseYaw);
    EXPECT_TRUE(shelf.m_physicaliseActor);
    EXPECT_EQ(shelf.m_initialVelocity, FVector(0, 0, 100));
    EXPECT_EQ(shelf.m_initialAngularVelocity, FVector(0, 90, 0));
    EXPECT_EQ(shelf.m_lootAttachBone, FName("hand_r"));
    // no owner named, or one the level does not hold: kept without one
    EXPECT_EQ(positions[1].m_owningActor, nullptr);
    // Fields left out of an entry take their defaults: index 0 and no random yaw.
    EXPECT_EQ(positions[1].m_localIndex, 0);
    EXPECT_FALSE(positions[1].m_randomiseYaw);
    EXPECT_EQ(positions[2].m_owningActor, nullptr);
    // An unknown owner costs the entry only its owner; its location is still used.
    EXPECT_EQ(positions[2].m_lootTransform.GetLocation(), FVector(7, 8, 9));
    EXPECT_TRUE(capture.Contains("loot position 2 names no actor Nobody")) << "warnings number positions as ids";
    // a malformed entry: an empty position in its slot, the one after it keeps its id
    for (int32 id = 3; id <= 8; ++id)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(positions[id].m_owningActor, nullptr);
        EXPECT_TRUE(positions[id].m_lootTransform.Equals(FTransform::Identity));
        EXPECT_EQ(positions[id].m_localIndex, 0);
        EXPECT_TRUE(capture.Contains(FString::Printf("loot position %d is malformed; its slot stays empty", id)));
    }
    // Ids 3 to 8 make six. The exact count also shows that none of the four usable entries was
    // reported as malformed.
    EXPECT_EQ(capture.Count("is malformed; its slot stays empty"), 6);
    // Positions 0 and 9 share the same Shelf and are told apart by their local index, 2 and 1.
    EXPECT_EQ(positions[9].m_owningActor, shelf.m_owningActor);
    EXPECT_EQ(positions[9].m_localIndex, 1);
    EXPECT_EQ(positions[9].m_lootTransform.GetLocation(), FVector(10, 11, 12));
}
