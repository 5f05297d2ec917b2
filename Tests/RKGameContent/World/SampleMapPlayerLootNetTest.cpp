// The players' loot on the sample map, a dedicated server with two players' machines over the loopback
// network: each player's machine asks for the loot around his pawn (the crossing's loot position, the
// yard shelf's three slots) and keeps what the server made for him alone; the shelf spreads a
// spawner's run over its slots per player, answers requests that wait for the run in order and tells
// who emptied it; the crossing crate hands what it holds to the looter's inventory on the server, or
// leaves it as his pickup; the server's answers to the players' loot calls; and, standalone, the
// machine's own player served by the crate as content expects.
//
// Stand-ins, where a test says so: the server triggers the crate's interaction for a pawn (the
// player's hold of X); positions handed to EvaluateLootPosition by hand and entries marked received
// stand in for placed loot and the server's answer; dynamic loot put into a player's game state by
// hand stands in for replicated loot.
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Strings/CString.h"
#include "Engine/SceneComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/Level.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerState.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInterface_Interact.h"
#include "Inventory/QInventory.h"
#include "Actor/QActorPoolManager.h"
#include "Components/PrimitiveComponent.h"
#include "Inventory/BP_SampleInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QItemDataTable.h"
#include "Inventory/QPickup.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QDynamicLootPosition.h"
#include "Loot/QLootContainer.h"
#include "Loot/QLootEvaluationLog.h"
#include "Loot/QLootManager.h"
#include "Loot/QLootPosition.h"
#include "Loot/QPlayerLootManagerComponent.h"
#include "Loot/QSalvageComponent.h"
#include "Loot/QSimpleLootContainerComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "Net/NetDriver.h"
#include "RKGameModule.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "TestUtilities/SampleMapWorld.h"
#include "Weapons/BP_SampleAxe.h"
#include "World/BP_SampleLoot.h"

#include <gtest/gtest.h>

// A shelf whose spawner table the test chooses, noting every evaluation it reports.
class AQTestLootShelf : public AQLootContainer
{
    // DECLARE_CLASS here and IMPLEMENT_CLASS below register the type, so that StaticClass() can be
    // handed to SpawnActor in SpawnShelf. The overrides answer from plain fields, which lets a
    // test steer one shelf without touching the content class or the shelves placed on the map.
    DECLARE_CLASS(AQTestLootShelf, AQLootContainer)

public:
    using Super::Super;
    bool ShouldCreateLoot() override { return true; }
    // The field is read each time the shelf asks for its spawner, so a test may swap the table
    // after SpawnShelf has returned. The test of a spawner that never answers depends on this: it
    // spawns the shelf with a real, empty table and then points it at a missing one.
    FStringAssetReference GetLootSpawner() override { return m_spawner; }
    // The number reported is the count of filled slots, not of what the spawner made: five axes
    // for three slots arrive here as 3. A run cut short by a reset arrives as 0, so one entry is
    // added in either case.
    void OnLootEvaluatedForPlayer(AQPlayerController* forPlayer, int32 numLootsGenerated) override { m_evaluated.Add({forPlayer, numLootsGenerated}); }

    // Filled in after the actor has been spawned, because the spawn call cannot pass it. Until
    // then the reference is empty.
    FStringAssetReference m_spawner;
    TArray<TPair<AQPlayerController*, int32>> m_evaluated;
};
IMPLEMENT_CLASS(AQTestLootShelf, "/Script/RKGameContentTests", CLASS_None)

// A loot position that makes loot (the base class's answer is no).
class AQTestLootPosition : public AQLootPosition
{
    DECLARE_CLASS(AQTestLootPosition, AQLootPosition)

public:
    using Super::Super;
    // Without this override the position hands out the empty definition even when it has an asset.
    // The asset test shows both sides by spawning the plain AQLootPosition and this class with the
    // same override path.
    bool ShouldCreateLoot() override { return true; }
};
IMPLEMENT_CLASS(AQTestLootPosition, "/Script/RKGameContentTests", CLASS_None)

class UQTestEmptiedListener : public UObject
{
    DECLARE_CLASS(UQTestEmptiedListener, UObject)

public:
    using Super::Super;
    // The container is ignored because a listener is bound to one shelf in its test. Players are
    // appended without a check for duplicates, so a second report for the same player would show
    // up as a second entry.
    void OnEmptied(AQLootContainer* container, AQPlayerController* byPlayer) { m_players.Add(byPlayer); }
    TArray<AQPlayerController*> m_players;
};
IMPLEMENT_CLASS(UQTestEmptiedListener, "/Script/RKGameContentTests", CLASS_None)

// A loot actor class whose default object moves and turns its spawn.
class AQTestOffsetLootActor : public AQLootActor
{
    DECLARE_CLASS(AQTestOffsetLootActor, AQLootActor)

public:
    explicit AQTestOffsetLootActor(const FObjectInitializer& init) : Super(init)
    {
        // The offset lies in the loot position's own space. With a position scaled by 2 and turned
        // 90 degrees, (100, 0, 0) becomes (0, 200, 0) in the world, which the cases of the spawn
        // transform test rely on.
        m_pickupSpawnOffset = FVector(100.0f, 0.0f, 0.0f);
        // FRotator takes pitch, yaw and roll in that order, so this is a yaw of 30 degrees. It is
        // added to the position's yaw: 90 becomes 120, and a drawn yaw of 0 becomes 30.
        m_pickupSpawnRotation = FRotator(0.0f, 30.0f, 0.0f);
    }
};
IMPLEMENT_CLASS(AQTestOffsetLootActor, "/Script/RKGameContentTests", CLASS_None)

// What the tests' items tables salvage into.
class UQTestLootScrapMetal : public UQInventoryItem
{
    DECLARE_CLASS(UQTestLootScrapMetal, UQInventoryItem)

public:
    // Being stackable lets several pieces lie in one inventory item. For this reason the salvage
    // test compares sums of m_itemCount through CountOf and not the number of items.
    explicit UQTestLootScrapMetal(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};
IMPLEMENT_CLASS(UQTestLootScrapMetal, "/Script/RKGameContentTests", CLASS_None)

// An actor with a skeletal mesh below its root, for loot hung from a bone.
class AQTestBoneHolder : public AActor
{
    DECLARE_CLASS(AQTestBoneHolder, AActor)

public:
    explicit AQTestBoneHolder(const FObjectInitializer& init) : Super(init)
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        m_mesh = CreateDefaultSubobject<USkeletalMeshComponent>("Mesh");
        // The mesh hangs below a separate root so that the two can be told apart: the bone test
        // compares the loot's attach parent with m_mesh, and loot attached to the root by mistake
        // would fail it.
        m_mesh->SetupAttachment(GetRootComponent());
    }
    USkeletalMeshComponent* m_mesh = nullptr;
};
IMPLEMENT_CLASS(AQTestBoneHolder, "/Script/RKGameContentTests", CLASS_None)

namespace
{
// The path names the class with the suffix _C, so loot drawn through it is described as
// "BP_SampleAxePickup_C". Loot set with ABP_SampleAxePickup::StaticClass() is described as
// "BP_SampleAxePickup". Expectations below have to use the form that matches how the definition
// was filled.
constexpr const char* AxePickupPath = "/Game/Blueprints/Items/BP_SampleAxePickup.BP_SampleAxePickup_C";

// Sets a pool manager's mode, as the command line would have at its start.
struct FQTestPoolMode : UQActorPoolManager
{
    // Naming the member through the derived struct gets past its protected access, and the
    // resulting pointer to member still belongs to UQActorPoolManager. It can therefore be applied
    // to a manager that is not an FQTestPoolMode, and no object of this struct is ever made.
    static void Set(UQActorPoolManager* manager, EQPoolingMode mode) { manager->*(&FQTestPoolMode::m_poolingMode) = mode; }
};

// Answers false for null, for an actor that is no pickup, for one without an interaction component
// and for one without a pick-up entry, as well as for a disabled entry. A test that expects false
// therefore also expects true from the same actors later, which rules out the other reasons.
bool PickUpEnabled(const AActor* actor)
{
    const AQPickup* pickup = Cast<AQPickup>(actor);
    const UQInteractionComponent* component = pickup ? pickup->m_interactionComponent : nullptr;
    const FQS_PossibleInteraction* entry = component ? component->GetPossibleInteraction(component->FindInteractionIndexByType(QICT_PickUp)) : nullptr;
    return entry && entry->m_enabled;
}

class SampleMapPlayerLootNetTest : public FSampleMapNetTest
{
protected:
    void SetUp() override
    {
        FSampleMapNetTest::SetUp();
        // The tests read much of what the server and the machines did from this category's lines,
        // so lines down to Verbose must get through. It is raised after the base fixture is up and
        // before a test starts its players.
        LogQLoot.SetVerbosity(ELogVerbosity::Verbose);
    }
    void TearDown() override
    {
        // A log category belongs to the whole process, not to the fixture. Without the reset,
        // tests that run later in the same program would inherit the verbose setting.
        LogQLoot.ResetVerbosity();
        FSampleMapNetTest::TearDown();
    }
    // The manager hangs from the server's game state, so this can be called only while the
    // server's world and its game state exist; neither the cast nor the state is checked. Each
    // call looks it up again, and nothing is cached in the fixture.
    UQLootManager* Manager() const { return Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->m_lootManager; }
    // Each world has its own ULevel objects, so the level passed on must come from the world whose
    // component or manager is asked: the server's for Manager(), the player's for OwnLoot(). A
    // null package means the persistent level, and a package that is not loaded in that world
    // gives null.
    static ULevel* LevelOf(UWorld* world, const char* package = nullptr)
    {
        if (!package) return world->PersistentLevel;
        for (ULevel* level : world->GetLevels())
            if (level && level->GetPackageName() == FName(package)) return level;
        return nullptr;
    }
    // This is the component on the player's machine. A Server... call made on it travels over the
    // network, so its effect on the server can be checked only after some frames have been ticked.
    UQPlayerLootManagerComponent* OwnLoot(int32 client) const { return OwnPlayer(client)->m_playerLootManagerComp; }
    // This is the server's copy of the same player's component. Tests use it for settings and
    // state that the server goes by, such as the request rate and the logging switch.
    UQPlayerLootManagerComponent* ServerLoot(int32 client) const { return ServerPlayer(client)->m_playerLootManagerComp; }
    const FQLootDefinition* ServerDefinition(ULevel* level, int32 id, int32 client) const
    {
        // Null has two sources here: the manager knows no such position, or it holds no record for
        // this player. Both differ from a record without a loot actor, which is an answer that
        // says empty. The pointer leads into a map, so it is fetched anew after changes and not
        // kept.
        const FQLootPositionInfo* info = Manager()->GetLootInfo(level, id);
        return info ? info->m_lootDefinitionsPerPlayer.Find(ServerPlayer(client)) : nullptr;
    }
    // "<class>" of the loot actor, or "-" for none.
    static FString Describe(const FQLootDefinition& definition)
    {
        UClass* cls = definition.m_lootActor.Get();
        return cls ? cls->GetName() : FString("-");
    }
    // What the player holds at the crossing's position and the shelf's slots, by the server's records.
    FString ServerLootOf(int32 client) const
    {
        // The result joins four answers with a space after each, in the fixed order crossing 0,
        // then yard 0, 1 and 2. "?" stands for no record and "-" for a record without loot, so "X
        // - X - " means that the crossing and slot 1 hold something. The crossing's position 1,
        // which has no actor, is left out.
        FString out;
        ULevel* yard = LevelOf(ServerWorld(), "/Game/Maps/Sample_Yard");
        for (const auto& [level, id] : {std::pair(LevelOf(ServerWorld()), 0), std::pair(yard, 0), std::pair(yard, 1), std::pair(yard, 2)})
        {
            const FQLootDefinition* definition = ServerDefinition(level, id, client);
            out += (definition ? Describe(*definition) : FString("?")) + " ";
        }
        return out;
    }
    UQDataTable* Table(const FString& text, const char* name)
    {
        UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage(), FName(name));
        // EXPECT is used because gtest's ASSERT cannot return from a function with a result. A
        // text that does not parse is reported as a failure, yet the table is still handed back
        // and the test goes on with it.
        EXPECT_TRUE(table->ReadFromText(text, FString(name) + ".tablesrc"));
        return table;
    }
    // The shelf stands some 8500 units from the start, far outside the 2048 units within which a
    // player's machine asks for loot. What a test sees in m_evaluated thus comes from its own
    // calls and not from a request that a machine made by itself.
    AQTestLootShelf* SpawnShelf(UQDataTable* spawner)
    {
        FActorSpawnParameters params;
        // Several tests spawn more than one shelf at the same place. bNoFail keeps the spawn from
        // being refused because something is already there.
        params.bNoFail = true;
        AQTestLootShelf* shelf = ServerWorld()->SpawnActor<AQTestLootShelf>(AQTestLootShelf::StaticClass(), FVector(-6000.0f, 6000.0f, 0.0f), FRotator::ZeroRotator, params);
        shelf->m_spawner = FStringAssetReference(spawner);
        // Three transforms mean three slots, which the expected numbers below are built on:
        // slots.Num() is 3, the indices 0 to 2 are valid, and 3 is the first index the shelf does
        // not have.
        shelf->m_lootTransforms = {FTransform(FVector(-6000.0f, 5980.0f, 40.0f)), FTransform(FVector(-6000.0f, 6000.0f, 40.0f)),
                                   FTransform(FVector(-6000.0f, 6020.0f, 40.0f))};
        TArray<FQManagedLootPosition> positions;
        // Called by hand once the transforms are in place, since they were not yet set when the
        // actor was spawned. The gathered list itself is not needed and is thrown away.
        shelf->CollectLootPositions(positions);
        return shelf;
    }
    // The player's definitions of the shelf, answered at once or after the manager's next ticks.
    TArray<FQLootDefinition> DefinitionsOf(AQTestLootShelf* shelf, int32 client)
    {
        TArray<FQLootDefinition> got;
        bool answered = false;
        // A null argument means that the shelf gave up. It still counts as an answer, and the
        // returned list is then empty; a list that was made has one entry per slot, empty slots
        // included.
        shelf->RequestPlayerDefinitions(ServerPlayer(client), [&](const TArray<FQLootDefinition>* definitions) {
            answered = true;
            if (definitions) got = *definitions;
        });
        // The loop ends with the first frame that brings the answer and does not run at all when
        // the callback was called at once, as it can be for rows that name a class directly. After
        // ten frames without an answer the expectation below fails.
        for (int32 i = 0; i < 10 && !answered; ++i) TickFrames(1);
        EXPECT_TRUE(answered);
        return got;
    }
    // Counts slots that hold loot, not the length of the list. For a shelf of three with one axe
    // the list has 3 entries and this gives 1.
    static int32 LootIn(const TArray<FQLootDefinition>& definitions)
    {
        int32 count = 0;
        for (const FQLootDefinition& definition : definitions) count += definition.m_lootActor.Get() ? 1 : 0;
        return count;
    }
    // The word "from" after the call's name ends it, so a search for ServerAddDynamicLoot does not
    // also count ServerAddDynamicLootWithDefinition. The count covers the log since it was last
    // cleared, which is why some tests compare it with an earlier value.
    int32 Rejected(const char* call, const char* reason) const
    {
        int32 count = 0;
        // Both categories are searched, so a caller does not need to know whether the component or
        // the player's controller logged the refusal.
        for (const char* category : {"LogQLoot", "LogQPlayerController"})
            for (const FString& line : m_log.Texts(category))
                if (line.Contains(FString("Rejected RPC ") + call + " from") && line.Contains(reason)) ++count;
        return count;
    }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// the players' requests
// ---------------------------------------------------------------------------------------------
TEST_F(SampleMapPlayerLootNetTest, EachPlayerAsksInOneCallAndKeepsOnlyWhatWasMadeForHim)
{
    StartPlayers(2);
    // The frames cover the whole round trip: the machine's pass over the positions nearby, the
    // request, the evaluation on the server and the answers. Fewer would leave entries that are
    // requested but not yet received.
    TickFrames(20);
    // both stand near the start: the crossing's position, the stray one and the yard shelf's three
    // slots lie within the request distance; each machine asked for them once, in one call
    EXPECT_EQ(m_log.Count("ServerRequestLootDefinitions: 5 positions from", "LogQLoot"), 2);
    // The line above counts the calls with five positions; this one counts calls of every size.
    // Both being 2 shows that neither player split his request or sent another one.
    EXPECT_EQ(m_log.Count("ServerRequestLootDefinitions:", "LogQLoot"), 2);
    // a position's class comes at once, a pool evaluated for him a tick later: five answers in all
    for (int32 client = 0; client < 2; ++client)
    {
        // The answers may be spread over several messages, so their sizes are added up. "Sending "
        // has eight characters, the number starts right after it, and Atoi stops at the next
        // space: messages of 4 and 1 definitions give 5.
        int32 sent = 0;
        const FString to = FString::Printf(" definitions to %s", *ServerPlayer(client)->GetName());
        for (const FString& line : m_log.Texts("LogQLoot"))
            if (const int32 at = line.Find("Sending "); at != INDEX_NONE && line.EndsWith(to)) sent += FCString::Atoi(*line.Mid(at + 8));
        EXPECT_EQ(sent, 5) << client;
    }
    ULevel* yard = LevelOf(ServerWorld(), "/Game/Maps/Sample_Yard");
    ASSERT_NE(yard, nullptr);
    for (int32 client = 0; client < 2; ++client)
    {
        UQPlayerLootManagerComponent* own = OwnLoot(client);
        // Five entries are the crossing's two positions, one of which has no actor, and the three
        // slots of the yard shelf. The answered but empty one counts too, as an entry is kept
        // whether or not loot came.
        EXPECT_EQ(own->GetNumManagedLootPositions(), 5) << client;
        ULevel* ownYard = LevelOf(ClientWorld(client), "/Game/Maps/Sample_Yard");
        // Each tuple pairs the server's level with the same level in the player's world. The id is
        // common to both sides while the level object is not, so one level pointer could not serve
        // both lookups.
        for (const auto& [serverLevel, ownLevel, id] : {std::tuple(LevelOf(ServerWorld()), LevelOf(ClientWorld(client)), 0), std::tuple(yard, ownYard, 0),
                                                        std::tuple(yard, ownYard, 1), std::tuple(yard, ownYard, 2)})
        {
            const QManagedLootEntry* entry = own->FindManagedEntry(ownLevel, id);
            ASSERT_NE(entry, nullptr) << client << " " << id;
            EXPECT_TRUE(entry->m_requested && entry->m_received) << client << " " << id;
            const FQLootDefinition* made = ServerDefinition(serverLevel, id, client);
            ASSERT_NE(made, nullptr) << client << " " << id;
            // The two definitions are compared by the name of their class. This is what shows that
            // the machine kept the record made for this player and not the other player's.
            EXPECT_EQ(Describe(entry->m_definition), Describe(*made)) << client << " " << id;
        }
    }
    // the crossing's table always gives something; the shelf filled at least one slot for each
    for (int32 client = 0; client < 2; ++client)
    {
        EXPECT_NE(Describe(*ServerDefinition(LevelOf(ServerWorld()), 0, client)), "-") << client;
        // "?" would mean that the server holds no record for one of the four positions. Empty
        // slots show as "-" and are allowed, since the shelf need not fill all three.
        EXPECT_FALSE(ServerLootOf(client).Contains("?")) << *ServerLootOf(client);
    }
    // the position that lost its actor is answered empty: received, nothing to show
    const QManagedLootEntry* stray = OwnLoot(0)->FindManagedEntry(LevelOf(ClientWorld(0)), 1);
    ASSERT_NE(stray, nullptr);
    EXPECT_TRUE(stray->m_received);
    EXPECT_EQ(stray->m_definition.m_lootActor.Get(), nullptr);
    EXPECT_EQ(stray->m_spawnedActor, nullptr);
    // One such line is due for each player's request for the position without an actor, hence at
    // least two.
    EXPECT_GE(m_log.Count("LootPosition with no loot", "LogQLoot"), 2);
    // the server's copies of the components manage nothing: a dedicated server has no loot display
    EXPECT_EQ(ServerLoot(0)->GetNumManagedLootPositions(), 0);
    // The component's passes run from its tick, so a disabled tick on the dedicated server means
    // that it does not look for loot around the pawn there.
    EXPECT_FALSE(ServerLoot(0)->IsComponentTickEnabled());
}

TEST_F(SampleMapPlayerLootNetTest, SeededRunsGiveEachPlayerHisOwnLootAndRepeat)
{
    StartPlayers(2);
    TickFrames(20);
    AQLootPosition* crossing = FindActorNamed<AQLootPosition>(ServerWorld(), "LootPosition_Crossing");
    AQLootContainer* shelf = FindActorNamed<AQLootContainer>(ServerWorld(), "LootContainer_YardShelf");
    ASSERT_NE(crossing, nullptr);
    ASSERT_NE(shelf, nullptr);
    // each round resets both (the players' machines forget them and ask again) from the same seed
    TArray<FString> rounds[2];
    for (int32 round = 0; round < 3; ++round)
    {
        // Rounds 0 and 1 start from seed 4242 and must agree; round 2 starts from 4243. The seed
        // is set before either actor is reset, so that the draws which follow begin at the same
        // point of the random stream in both equal rounds.
        FMath::RandInit(4242 + (round == 2 ? 1 : 0));
        crossing->PerformReset();
        shelf->PerformReset();
        // A reset alone draws nothing to compare. The frames let the players' machines hear of it,
        // ask again and get the new definitions, and only then are the server's records read.
        TickFrames(30);
        if (round < 2)
            for (int32 client = 0; client < 2; ++client) rounds[round].Add(ServerLootOf(client));
        else
            rounds[1].Add(ServerLootOf(0) + ServerLootOf(1));
    }
    EXPECT_EQ(rounds[0][0], rounds[1][0]);
    EXPECT_EQ(rounds[0][1], rounds[1][1]);
    // Both players' loot is drawn from the one seeded sequence, so the second player's draws
    // continue where earlier ones stopped. Equal results would suggest that one evaluation was
    // shared between them.
    EXPECT_NE(rounds[0][0], rounds[0][1]) << "two players' draws of one seed";
    // After the last reset the machines must have replaced their old entries. The comparison
    // covers the crossing's position, where a machine still showing an earlier round's loot would
    // be noticed.
    for (int32 client = 0; client < 2; ++client)
        EXPECT_EQ(Describe(OwnLoot(client)->FindManagedEntry(LevelOf(ClientWorld(client)), 0)->m_definition),
                  Describe(*ServerDefinition(LevelOf(ServerWorld()), 0, client)));
}

TEST_F(SampleMapPlayerLootNetTest, TheShelfsAvailabilityReachesThePlayersMachines)
{
    StartPlayers(2);
    TickFrames(20);
    AQLootContainer* shelf = FindActorNamed<AQLootContainer>(ServerWorld(), "LootContainer_YardShelf");
    ASSERT_NE(shelf, nullptr);
    shelf->SetLootAvailability(false);
    // The change reaches the machines through the call counted further down, so it needs frames to
    // arrive before the entries are read.
    TickFrames(5);
    for (int32 client = 0; client < 2; ++client)
    {
        ULevel* ownYard = LevelOf(ClientWorld(client), "/Game/Maps/Sample_Yard");
        for (int32 id = 0; id < 3; ++id)
        {
            const QManagedLootEntry* entry = OwnLoot(client)->FindManagedEntry(ownYard, id);
            ASSERT_NE(entry, nullptr);
            // The flag is kept in the entry's definition, apart from any spawned actor. It can
            // therefore be stored for slots that are too far away to be shown, and applied when
            // their actors appear later.
            EXPECT_FALSE(entry->m_definition.m_isLootAvailable) << client << " " << id;
        }
    }
    // the same value again changes nothing and tells nobody
    const int32 told = m_log.Count("ClientSetLootAvailability:", "LogQLoot");
    shelf->SetLootAvailability(false);
    TickFrames(3);
    // Comparing with the count taken before the second call shows that a repeated value is stopped
    // on the server, before it costs a network message to each player.
    EXPECT_EQ(m_log.Count("ClientSetLootAvailability:", "LogQLoot"), told);
}

TEST_F(SampleMapPlayerLootNetTest, APositionLeftBehindIsDroppedAndAskedForAgainOnReturn)
{
    StartPlayers(2);
    TickFrames(20);
    ULevel* ownCrossing = LevelOf(ClientWorld(0), nullptr);
    ASSERT_NE(OwnLoot(0)->FindManagedEntry(ownCrossing, 0), nullptr);
    // The spot is about 4123 units from the origin. This is beyond the 2048 units at which an
    // entry is dropped and also beyond the 4096 that bound the vicinity list, so both effects can
    // be seen after one move.
    PlacePlayer(0, FVector(-4000.0f, -1000.0f, 0.0f), FRotator::ZeroRotator);
    TickFrames(20);
    EXPECT_EQ(OwnLoot(0)->FindManagedEntry(ownCrossing, 0), nullptr);
    // the vicinity was rebuilt after the walk: the yard shelf lies beyond 4096 now
    for (const QLootVicinityEntry& entry : OwnLoot(0)->GetLootVicinity()) EXPECT_NE(entry.m_level, LevelOf(ClientWorld(0), "/Game/Maps/Sample_Yard"));
    // Taken while the player is away, so that the later comparison counts requests made after his
    // return and not those of his start.
    const int32 asked = m_log.Count("ServerRequestLootDefinitions:", "LogQLoot");
    PlacePlayer(0, FVector(300.0f, 300.0f, 0.0f), FRotator::ZeroRotator);
    TickFrames(20);
    EXPECT_GT(m_log.Count("ServerRequestLootDefinitions:", "LogQLoot"), asked);
    const QManagedLootEntry* back = OwnLoot(0)->FindManagedEntry(ownCrossing, 0);
    ASSERT_NE(back, nullptr);
    // An entry alone would show that he asked again. The received flag shows that the server also
    // answered, although he had been given this position's definition before.
    EXPECT_TRUE(back->m_received);
}

TEST_F(SampleMapPlayerLootNetTest, ALevelThatLeavesTakesItsEntriesAndComesBackAskedForAgain)
{
    StartPlayers(1);
    TickFrames(20);
    UQPlayerLootManagerComponent* own = OwnLoot(0);
    ULevel* ownYard = LevelOf(ClientWorld(0), "/Game/Maps/Sample_Yard");
    ASSERT_NE(ownYard, nullptr);
    ASSERT_NE(own->FindManagedEntry(ownYard, 0), nullptr);
    // dynamic loot near the player stays through it
    FQDynamicLootPosition dropped;
    dropped.m_lootTransform.SetLocation(FVector(200.0f, 100.0f, 0.0f));
    FQLootDefinition axe;
    axe.SetLootActorAsset(ABP_SampleAxePickup::StaticClass());
    // The definition is handed over together with the position, so nothing has to be drawn for it.
    // The returned id is what the entry is found by on the player's machine.
    const int32 dynamicID = Manager()->AddDynamicLoot(dropped, axe);
    TickFrames(10);
    // Dynamic loot belongs to no level, so its entries have a null level and their own id. This is
    // also why a level that leaves cannot take them with it.
    ASSERT_NE(own->FindManagedEntry(nullptr, dynamicID), nullptr);

    // the yard streams out on the player's machine, as it would far from it
    ULevelStreaming* streaming = ClientWorld(0)->GetLevelStreamingForPackageName(FName("/Game/Maps/Sample_Yard"));
    ASSERT_NE(streaming, nullptr);
    // Only the player's world is changed. The server keeps its yard and its records there, so the
    // level's return can be answered from the server as usual.
    streaming->bShouldBeVisible = false;
    TickFrames(10);
    ASSERT_FALSE(ClientWorld(0)->GetLevels().Contains(ownYard));
    // ownYard now serves only as a key to compare with, since its level is no longer in the world.
    // The following checks show that entries of other levels and those without a level are
    // untouched.
    EXPECT_EQ(own->FindManagedEntry(ownYard, 0), nullptr);
    EXPECT_NE(own->FindManagedEntry(LevelOf(ClientWorld(0)), 0), nullptr);
    EXPECT_NE(own->FindManagedEntry(nullptr, dynamicID), nullptr);
    for (const QLootVicinityEntry& entry : own->GetLootVicinity()) EXPECT_NE(entry.m_level, ownYard);

    streaming->bShouldBeVisible = true;
    TickFrames(20);
    // The same level object comes back into the world, so the old pointer is valid for the lookup
    // below. If the level came back as another object this would stop the test here.
    ASSERT_TRUE(ClientWorld(0)->GetLevels().Contains(ownYard));
    const QManagedLootEntry* back = own->FindManagedEntry(ownYard, 0);
    ASSERT_NE(back, nullptr);
    // The old entry went with the level, so this one is new: it had to be requested and answered
    // again to carry both flags.
    EXPECT_TRUE(back->m_requested && back->m_received);
}

// ---------------------------------------------------------------------------------------------
// the player's component on his machine (positions handed over by hand)
// ---------------------------------------------------------------------------------------------
TEST_F(SampleMapPlayerLootNetTest, RequestAndSpawnDistancesHoldAtTheirExactValues)
{
    StartPlayers(1);
    // The frames are not ticked in this test. The component's own passes therefore do not run
    // between the calls, and what happens to the entries comes from the calls to
    // EvaluateLootPosition alone.
    UQPlayerLootManagerComponent* own = OwnLoot(0);
    struct FCase
    {
        float m_distance;
        bool m_managed;
        bool m_ready;
    };
    // Both limits include their exact value: 1500 still spawns and 2048 still asks, while half a
    // unit more does not. Between the two an entry exists and holds its definition, but no actor
    // is shown.
    const FCase cases[] = {
        {1499.0f, true, true}, {1500.0f, true, true}, {1500.5f, true, false}, {2048.0f, true, false}, {2048.5f, false, false},
    };
    // dynamic loot items put into the player's game state by hand stand in for replicated ones: the
    // spawn looks its position up there
    TArray<FQDynamicLootPositionItem>& dynamicLoot = Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState())->m_dynamicLoot.m_items;
    int32 id = 7000;
    for (const FCase& c : cases)
    {
        // Each case has its own id so that it starts without an entry. The first gets 7001, which
        // the last part of the test uses again because it is the one at 1499 whose actor was
        // spawned.
        ++id;
        FQManagedLootPosition position;
        position.m_lootTransform.SetLocation(FVector(c.m_distance, 0.0f, 0.0f));
        FQDynamicLootPositionItem& item = dynamicLoot.Emplace_GetRef();
        item.m_dynamicLootID = id;
        item.m_positionData.m_lootTransform = position.m_lootTransform;
        TArray<FQLootRequestInfo> requests;
        // The fourth argument is where the player stands, so a position at (1499, 0, 0) is 1499
        // away. The first call makes the entry and adds one request for it; with no answer yet
        // there is nothing to spawn.
        own->EvaluateLootPosition(nullptr, id, &position, FVector::ZeroVector, requests);
        QManagedLootEntry* entry = own->FindManagedEntry(nullptr, id);
        EXPECT_EQ(entry != nullptr, c.m_managed) << c.m_distance;
        EXPECT_EQ(requests.Num(), c.m_managed ? 1 : 0) << c.m_distance;
        if (!entry) continue;
        // stands in for the server's answer: an axe
        entry->m_received = 1;
        entry->m_definition.SetLootActorAsset(ABP_SampleAxePickup::StaticClass());
        requests.Reset();
        // The second call finds an answered entry. It must not ask again, and it spawns the actor
        // when the distance allows it.
        own->EvaluateLootPosition(nullptr, id, &position, FVector::ZeroVector, requests);
        EXPECT_EQ(requests.Num(), 0) << c.m_distance << ": asked once";
        EXPECT_EQ(own->FindManagedEntry(nullptr, id)->m_spawnedActor != nullptr, c.m_ready) << c.m_distance;
    }
    // a ready one between the two distances stays; beyond the request distance it goes
    FQManagedLootPosition position;
    position.m_lootTransform.SetLocation(FVector(1800.0f, 0.0f, 0.0f));
    TArray<FQLootRequestInfo> requests;
    // At 1800 a new entry would not get an actor, but this one already has its own. Keeping it up
    // to the request distance prevents loot from flickering for a player who walks back and forth
    // at 1500.
    own->EvaluateLootPosition(nullptr, 7001, &position, FVector::ZeroVector, requests);
    EXPECT_NE(own->FindManagedEntry(nullptr, 7001)->m_spawnedActor, nullptr);
    position.m_lootTransform.SetLocation(FVector(2100.0f, 0.0f, 0.0f));
    own->EvaluateLootPosition(nullptr, 7001, &position, FVector::ZeroVector, requests);
    EXPECT_EQ(own->FindManagedEntry(nullptr, 7001), nullptr);
}

// ---------------------------------------------------------------------------------------------
// the players' loot actors
// ---------------------------------------------------------------------------------------------
TEST_F(SampleMapPlayerLootNetTest, EachPlayersLootActorComesFromHisPoolAndLiesOnHisMachineAlone)
{
    StartPlayers(2);
    TickFrames(20);
    AActor* shown[2] = {nullptr, nullptr};
    for (int32 client = 0; client < 2; ++client)
    {
        const QManagedLootEntry* entry = OwnLoot(client)->FindManagedEntry(LevelOf(ClientWorld(client)), 0);
        ASSERT_NE(entry, nullptr) << client;
        AActor* actor = entry->m_spawnedActor;
        ASSERT_NE(actor, nullptr) << client << ": the crossing lies within the spawn distance";
        shown[client] = actor;
        EXPECT_EQ(actor->GetWorld(), ClientWorld(client));
        // The server does not know this actor: the player's machine made it from the definition it
        // received. A replicated one would be seen by the other player too.
        EXPECT_FALSE(actor->GetIsReplicated());
        EXPECT_EQ(actor->GetClass(), entry->m_definition.m_lootActor.Get());
        EXPECT_EQ(actor->GetClass(), ServerDefinition(LevelOf(ServerWorld()), 0, client)->m_lootActor.Get()) << "the server's loot for him";
        EXPECT_FALSE(actor->IsHidden());
        UQActorPoolManager* pool = UQActorPoolManager::GetInstance(ClientWorld(client));
        ASSERT_NE(pool, nullptr);
        // The pool is looked up by the actor's class in the player's own world, since each world
        // has its own manager. The check after it asks that the slot holding this very actor is
        // marked as in use.
        const FQActorPoolDefinition* definition = pool->GetActorPool(actor->GetClass());
        ASSERT_NE(definition, nullptr) << "taken from a pool";
        EXPECT_TRUE(definition->m_actorPool.ContainsByPredicate([actor](const FQPooledActorMetadata& slot) { return slot.m_pooledActor == actor && slot.IsInUse(); }));
        // a pickup carries what the server made
        if (const AQPickup* pickup = Cast<AQPickup>(actor)) EXPECT_NE(pickup->GetItemClass(), nullptr);
        TArray<AActor*> all;
        OwnLoot(client)->GetAllLootActors(all);
        EXPECT_TRUE(all.Contains(actor));
    }
    // nobody else has them: every machine's player-only loot actors are its own player's
    for (UWorld* world : {ServerWorld(), ClientWorld(0), ClientWorld(1)})
    {
        TArray<AActor*> actors;
        world->GetAllActors(actors);
        // Gathers the actors flagged as one player's loot in the world at hand. Comparing number
        // and members with the component's own list shows that no such actor lies about without an
        // entry that owns it.
        TArray<AActor*> playerOnly;
        for (AActor* actor : actors)
        {
            const AQLootActor* lootActor = Cast<AQLootActor>(actor);
            if (lootActor && lootActor->m_playerLootOnly) playerOnly.Add(actor);
        }
        if (world == ServerWorld())
        {
            EXPECT_TRUE(playerOnly.IsEmpty());
            continue;
        }
        TArray<AActor*> own;
        OwnLoot(world == ClientWorld(0) ? 0 : 1)->GetAllLootActors(own);
        EXPECT_EQ(playerOnly.Num(), own.Num());
        for (AActor* actor : own) EXPECT_TRUE(playerOnly.Contains(actor));
        // The first player's actor may be found in his world and in no other. The comparison
        // yields true for client 0 and demands false for client 1.
        EXPECT_EQ(playerOnly.Contains(shown[0]), world == ClientWorld(0));
    }
    // The array starts with a null element on purpose: it must be empty afterwards, so
    // GetAllLootActors has to clear what the caller passes in and not merely append nothing.
    TArray<AActor*> serverActors{nullptr};
    ServerLoot(0)->GetAllLootActors(serverActors);
    EXPECT_TRUE(serverActors.IsEmpty());
    // walking away hands the actor back to the pool
    PlacePlayer(0, FVector(-4000.0f, -1000.0f, 0.0f), FRotator::ZeroRotator);
    TickFrames(20);
    EXPECT_EQ(OwnLoot(0)->FindManagedEntry(LevelOf(ClientWorld(0)), 0), nullptr);
    // The pointer may still be used after the entry is gone, because a pooled actor is hidden and
    // kept for its next use and not destroyed.
    EXPECT_TRUE(shown[0]->IsHidden());
}

TEST(QPlayerLootSpawnTransformTest, TheLootActorsOffsetTurnsAndScalesWithThePosition)
{
    struct FCase
    {
        const char* m_name;
        UClass* m_class;
        bool m_randomiseYaw;
        int32 m_yaw;
        FVector m_location;
        float m_rotationYaw;
    };
    const FCase cases[] = {
        // (100, 0, 0) scaled by 2 and turned 90 degrees: 200 along world y; the class turns it 30 more
        {"offset", AQTestOffsetLootActor::StaticClass(), false, 0, FVector(10.0f, 220.0f, 5.0f), 120.0f},
        {"no loot actor class", AActor::StaticClass(), false, 0, FVector(10.0f, 20.0f, 5.0f), 90.0f},
        {"no class", nullptr, false, 0, FVector(10.0f, 20.0f, 5.0f), 90.0f},
        // the random yaw replaces the position's before the offset is turned
        {"random yaw", AQTestOffsetLootActor::StaticClass(), true, 0, FVector(210.0f, 20.0f, 5.0f), 30.0f},
        {"random yaw 360", nullptr, true, 360, FVector(10.0f, 20.0f, 5.0f), 0.0f},
    };
    const FTransform entry(FRotator(10.0f, 90.0f, 0.0f).Quaternion(), FVector(10.0f, 20.0f, 5.0f), FVector(2.0f));
    for (const FCase& c : cases)
    {
        FQManagedLootPosition position;
        position.m_randomiseYaw = c.m_randomiseYaw;
        FTransform flat = entry;
        // Keeps the location and the scale of 2 but replaces the rotation with a plain yaw of 90
        // degrees. With the pitch gone the expected offsets are round numbers; tilted positions
        // have their own check below.
        flat.SetRotation(FRotator(0.0f, 90.0f, 0.0f).Quaternion());
        // In the case with a random yaw of 0 the offset (100, 0, 0) is scaled to 200 and stays on
        // world x: 10 + 200 gives 210, and the class adds its 30 degrees to 0. Turning by the
        // position's 90 first would have moved y instead.
        const FTransform got = UQPlayerLootManagerComponent::CalcLootSpawnTransform(position, flat, c.m_class, c.m_yaw);
        EXPECT_TRUE(got.GetLocation().Equals(c.m_location, 0.01f)) << c.m_name << " " << *got.GetLocation().ToString();
        // The difference is normalized before it is compared, since 360 and 0 are the same
        // direction. Without this the case with a drawn yaw of 360 could fail on a correct result.
        EXPECT_NEAR(FRotator::NormalizeAxis(got.Rotator().Yaw - c.m_rotationYaw), 0.0f, 0.01f) << c.m_name;
        EXPECT_TRUE(got.GetScale3D().Equals(FVector::OneVector)) << c.m_name << ": the position's scale is not the actor's";
    }
    // pitch and roll stay when the yaw is drawn
    FQManagedLootPosition position;
    position.m_randomiseYaw = true;
    const FTransform tilted(FRotator(20.0f, 45.0f, 10.0f).Quaternion(), FVector::ZeroVector);
    const FRotator drawn = UQPlayerLootManagerComponent::CalcLootSpawnTransform(position, tilted, nullptr, 200).Rotator();
    EXPECT_NEAR(drawn.Pitch, 20.0f, 0.01f);
    EXPECT_NEAR(drawn.Roll, 10.0f, 0.01f);
    // A yaw of 200 comes back from the quaternion as -160. The difference of -360 normalizes to 0,
    // so both ways of writing the angle pass.
    EXPECT_NEAR(FRotator::NormalizeAxis(drawn.Yaw - 200.0f), 0.0f, 0.01f);
}

TEST_F(SampleMapPlayerLootNetTest, APlayerTakesHisLootActorAndTheServerGivesWhatItMadeForHim)
{
    StartPlayers(2);
    TickFrames(20);
    ULevel* ownCrossing = LevelOf(ClientWorld(0));
    const QManagedLootEntry* entry = OwnLoot(0)->FindManagedEntry(ownCrossing, 0);
    ASSERT_NE(entry, nullptr);
    AQPickup* pickup = Cast<AQPickup>(entry->m_spawnedActor);
    ASSERT_NE(pickup, nullptr) << "the crossing's table gives pickups";
    const FQLootDefinition* made = ServerDefinition(LevelOf(ServerWorld()), 0, 0);
    ASSERT_NE(made, nullptr);
    UClass* itemClass = pickup->GetItemClass();
    ASSERT_NE(itemClass, nullptr);
    // Sums units rather than items, as picked up loot may join an existing stack and leave the
    // number of items unchanged. An item whose count is 0 still counts as one.
    const auto countOf = [itemClass](const AQInventory* inventory) {
        int32 count = 0;
        for (const UQInventoryItem* item : inventory->GetInventoryItems())
            if (item && item->GetClass() == itemClass) count += FMath::Max<int32>(1, item->m_itemCount);
        return count;
    };
    const int32 serverBefore = countOf(ServerPawn(0)->GetInventory());
    const int32 ownBefore = countOf(OwnPawn(0)->GetInventory());
    const int32 otherSlot = OwnLoot(1)->FindManagedEntry(LevelOf(ClientWorld(1)), 0) ? 1 : 0;
    UQActorPoolManager* pool = UQActorPoolManager::GetInstance(ClientWorld(0));
    // Read just before the pick-up, with no frame in between, so that exactly one slot must have
    // become free after it.
    const int32 inUse = pool->GetSlotsInUse();

    // stands in for the player's press at his pickup, on his machine
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(pickup, QICT_PickUp, pickup, OwnPawn(0), Cast<UPrimitiveComponent>(pickup->GetRootComponent()));
    EXPECT_EQ(OwnLoot(0)->FindManagedEntry(ownCrossing, 0), nullptr) << "the entry goes at once";
    EXPECT_EQ(pool->GetSlotsInUse(), inUse - 1) << "the actor went back to the pool";
    // The pool may give this actor to another position later. A binding that stayed would then
    // make the component treat that pick-up as one of its own old entry.
    EXPECT_FALSE(pickup->OnLootActorPickedUp.IsAlreadyBound(OwnLoot(0), &UQPlayerLootManagerComponent::SpawnedLootPickedUp))
        << "the pooled actor's next pick-up is not this player's";
    TickFrames(20);
    EXPECT_EQ(m_log.Count("UQPlayerLootManagerComponent::ServerClearLootDefinition: position 0 from", "LogQLoot"), 1);
    // The pickup exists on the player's machine alone, so the usual call that names a pickup actor
    // would give the server nothing it could find. The pick-up must go through
    // ServerClearLootDefinition, which names a position.
    EXPECT_EQ(m_log.Count("Rejected RPC ServerAddInventoryItemFromPickup"), 0) << "no pickup for the server to look for";
    EXPECT_EQ(m_log.Count("Rejected RPC ServerClearLootDefinition"), 0);
    EXPECT_GT(countOf(ServerPawn(0)->GetInventory()), serverBefore) << "the item landed on the server";
    EXPECT_GT(countOf(OwnPawn(0)->GetInventory()), ownBefore) << "and reached the player";
    // the position, still in range, was asked again and answers empty
    const QManagedLootEntry* again = OwnLoot(0)->FindManagedEntry(ownCrossing, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->m_received);
    // The server keeps an empty record after the take. Had it dropped the record, this second
    // request would have drawn new loot and the position could be emptied again and again.
    EXPECT_EQ(again->m_definition.m_lootActor.Get(), nullptr);
    EXPECT_EQ(again->m_spawnedActor, nullptr);
    // the other player's loot there is his own still
    EXPECT_EQ(OwnLoot(1)->FindManagedEntry(LevelOf(ClientWorld(1)), 0) ? 1 : 0, otherSlot);
    if (otherSlot) EXPECT_NE(OwnLoot(1)->FindManagedEntry(LevelOf(ClientWorld(1)), 0)->m_spawnedActor, nullptr);
    // taking it again gives nothing more
    const int32 serverAfter = countOf(ServerPawn(0)->GetInventory());
    // Calls the server directly, without an actor to pick up, as the machine has none left. The
    // record is empty by now, so the inventory must stay as it is.
    OwnLoot(0)->ServerClearLootDefinition(ownCrossing, 0);
    TickFrames(5);
    EXPECT_EQ(countOf(ServerPawn(0)->GetInventory()), serverAfter);
}

TEST_F(SampleMapPlayerLootNetTest, UnavailableLootSpawnsWithoutItsInteractionUntilTheServerAllowsIt)
{
    StartPlayers(2);
    TickFrames(20);
    AQLootContainer* shelf = FindActorNamed<AQLootContainer>(ServerWorld(), "LootContainer_YardShelf");
    ASSERT_NE(shelf, nullptr);
    // the shelf lies beyond the spawn distance of the start: its loot is known but not shown yet
    shelf->SetLootAvailability(false);
    TickFrames(5);
    // 200 units away from the shelf is well inside the 1500 at which actors are spawned.
    // Availability was switched off before the walk, so the actors have to take the setting from
    // their definitions when they appear.
    PlacePlayer(0, shelf->GetActorLocation() + FVector(-200.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    TickFrames(20);
    ULevel* ownYard = LevelOf(ClientWorld(0), "/Game/Maps/Sample_Yard");
    TArray<AActor*> shown;
    for (int32 id = 0; id < 3; ++id)
    {
        const QManagedLootEntry* entry = OwnLoot(0)->FindManagedEntry(ownYard, id);
        ASSERT_NE(entry, nullptr) << id;
        // A slot may have been left empty by the spawner, so a missing actor is no failure by
        // itself. The assertion after the loop makes sure that at least one actor was checked.
        if (!entry->m_spawnedActor) continue;
        shown.Add(entry->m_spawnedActor);
        EXPECT_FALSE(PickUpEnabled(entry->m_spawnedActor)) << id;
    }
    ASSERT_FALSE(shown.IsEmpty()) << "the shelf holds loot for the player";
    shelf->SetLootAvailability(true);
    TickFrames(5);
    // These are the same actors as before: the change has to reach loot that is already shown,
    // without the player leaving and coming back.
    for (AActor* actor : shown) EXPECT_TRUE(PickUpEnabled(actor)) << *actor->GetName();
}

TEST_F(SampleMapPlayerLootNetTest, APhysicsOverrideReachesEveryPlayersLootActorAtOnce)
{
    StartPlayers(2);
    TickFrames(20);
    AActor* shown[2];
    FVector before[2];
    for (int32 client = 0; client < 2; ++client)
    {
        const QManagedLootEntry* entry = OwnLoot(client)->FindManagedEntry(LevelOf(ClientWorld(client)), 0);
        ASSERT_TRUE(entry && entry->m_spawnedActor) << client;
        shown[client] = entry->m_spawnedActor;
        before[client] = shown[client]->GetActorLocation();
        // The starting state matters, because otherwise the later check for a running simulation
        // would pass without the override having done anything.
        ASSERT_FALSE(Cast<UPrimitiveComponent>(shown[client]->GetRootComponent())->IsSimulatingPhysics());
    }
    FQLootRequestInfo crossing;
    // The request names the level of the player's own world. The server has to find its own copy
    // of that level by what arrives over the network.
    crossing.m_level = LevelOf(ClientWorld(0));
    crossing.m_positionID = 0;
    OwnPlayer(0)->ServerPhysicaliseLoot(crossing, true, FVector_NetQuantize(FVector(400.0f, 0.0f, 300.0f)), FVector_NetQuantize(FVector(0.0f, 0.0f, 90.0f)));
    TickFrames(3);
    const TArray<FQLootPropertyOverride>& overrides = Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->m_lootPropertyOverrides.m_items;
    // There is one override for the position and not one per player. Both machines apply the same
    // entry to the actors that each of them made for itself.
    ASSERT_EQ(overrides.Num(), 1);
    for (int32 client = 0; client < 2; ++client)
    {
        const UPrimitiveComponent* root = Cast<UPrimitiveComponent>(shown[client]->GetRootComponent());
        EXPECT_TRUE(root->IsSimulatingPhysics()) << client;
    }
    TickFrames(10);
    // thrown along +x: both machines' actors flew that way
    for (int32 client = 0; client < 2; ++client) EXPECT_GT(shown[client]->GetActorLocation().X, before[client].X + 10.0f) << client;
    // switched off again, the simulation stops
    OwnPlayer(0)->ServerPhysicaliseLoot(crossing, false, FVector_NetQuantize(), FVector_NetQuantize());
    TickFrames(3);
    for (int32 client = 0; client < 2; ++client) EXPECT_FALSE(Cast<UPrimitiveComponent>(shown[client]->GetRootComponent())->IsSimulatingPhysics()) << client;
}

TEST_F(SampleMapPlayerLootNetTest, WithoutPooledActorsNothingIsSpawnedAndNothingIsAnError)
{
    StartPlayers(1);
    TickFrames(20);
    ULevel* ownCrossing = LevelOf(ClientWorld(0));
    // He has to leave first: the actor goes back to the pool and the entry is dropped. After the
    // mode is changed, his return needs a new actor, which is the path this test is about.
    PlacePlayer(0, FVector(-4000.0f, -1000.0f, 0.0f), FRotator::ZeroRotator);
    TickFrames(20);
    ASSERT_EQ(OwnLoot(0)->FindManagedEntry(ownCrossing, 0), nullptr);
    FQTestPoolMode::Set(UQActorPoolManager::GetInstance(ClientWorld(0)), EQPoolingMode::NoActors);
    // The empty text matches every line, so this counts all errors of the category so far. Only an
    // increase after his return would be a failure.
    const int32 errors = m_log.Count("", "LogQLoot", ELogVerbosity::Error);
    PlacePlayer(0, FVector(300.0f, 300.0f, 0.0f), FRotator::ZeroRotator);
    TickFrames(20);
    const QManagedLootEntry* entry = OwnLoot(0)->FindManagedEntry(ownCrossing, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->m_received);
    EXPECT_EQ(entry->m_spawnedActor, nullptr);
    EXPECT_EQ(entry->m_definition.m_lootActor.Get(), nullptr) << "reset: not tried again until a new definition comes";
    EXPECT_GE(m_log.Count("SpawnLoot: Spawned Loot None for level PersistentLevel position 0", "LogQLoot"), 1);
    EXPECT_EQ(m_log.Count("", "LogQLoot", ELogVerbosity::Error), errors);
    // back to the mode the world started in
    FQTestPoolMode::Set(UQActorPoolManager::GetInstance(ClientWorld(0)), EQPoolingMode::Default);
}

TEST_F(SampleMapPlayerLootNetTest, AServerInventoryWithoutRoomKeepsThePlayersLootForHim)
{
    StartPlayers(1);
    TickFrames(20);
    // an axe for him at the crossing, set on the server by hand (stands in for a draw of the table)
    FQLootPositionInfo* info = Manager()->GetLootInfo(LevelOf(ServerWorld()), 0);
    ASSERT_NE(info, nullptr);
    FQLootDefinition axe;
    axe.SetLootActorAsset(ABP_SampleAxePickup::StaticClass());
    // Adding under a key that is already in the map replaces the value, so whatever was drawn for
    // him at the start is gone. His machine does not hear of this; its entry keeps the old
    // definition.
    info->m_lootDefinitionsPerPlayer.Add(ServerPlayer(0), axe);
    AQInventory* inventory = ServerPawn(0)->GetInventory();
    const int32 weapons = inventory->m_maximumWeaponCount;
    // The limit is lowered on the server only, so that the player's machine and the server
    // disagree about the room left, as they may in play. The old value is kept to give the room
    // back later.
    inventory->m_maximumWeaponCount = 2;
    ASSERT_FALSE(inventory->CanHoldMoreItemsOfType(UBP_SampleAxeItem::StaticClass()));
    const auto axes = [inventory] {
        int32 count = 0;
        for (const UQInventoryItem* item : inventory->GetInventoryItems()) count += item && item->GetClass() == UBP_SampleAxeItem::StaticClass() ? 1 : 0;
        return count;
    };
    const int32 before = axes();
    // his machine reports the pick-up it thought it had room for
    OwnLoot(0)->ServerClearLootDefinition(LevelOf(ClientWorld(0)), 0);
    TickFrames(3);
    // Nothing may be handed over and nothing lost: the count stays, the refusal is logged once,
    // and the record checked below still names the axe.
    EXPECT_EQ(axes(), before);
    EXPECT_EQ(m_log.Count("has no room for BP_SampleAxeItem"), 1);
    ASSERT_NE(ServerDefinition(LevelOf(ServerWorld()), 0, 0), nullptr);
    EXPECT_EQ(Describe(*ServerDefinition(LevelOf(ServerWorld()), 0, 0)), "BP_SampleAxePickup") << "the loot stays his";
    inventory->m_maximumWeaponCount = weapons;
    OwnLoot(0)->ServerClearLootDefinition(LevelOf(ClientWorld(0)), 0);
    TickFrames(3);
    EXPECT_EQ(axes(), before + 1);
    const FQLootDefinition* cleared = ServerDefinition(LevelOf(ServerWorld()), 0, 0);
    // Either form means that the loot was taken: no record at all, or a record without a loot
    // actor.
    EXPECT_TRUE(!cleared || Describe(*cleared) == "-");
}

// ---------------------------------------------------------------------------------------------
// evaluation logs
// ---------------------------------------------------------------------------------------------
namespace
{
// What Python's zlib and UTF-16 decoder make of a payload: the text before the terminating zero.
std::string DecodedByPython(const TArray<uint8>& payload)
{
    // The payload goes to the other program as hexadecimal digits, two per byte. Digits need no
    // quoting in a shell command, whatever bytes the compressed stream contains; the buffer of
    // three holds them and the terminating zero.
    std::string hex;
    char byte[3];
    for (uint8 b : payload)
    {
        snprintf(byte, sizeof(byte), "%02x", b);
        hex += byte;
    }
    // A decoder that shares no code with the encoder is used on purpose, since an error made alike
    // in both directions would pass a plain round trip. The assertion checks the terminating zero,
    // which is then cut off, and error output joins the normal output so that a failure shows its
    // reason.
    const std::string command = "python3 -c \"import sys, zlib; t = zlib.decompress(bytes.fromhex(sys.argv[1])).decode('utf-16-le'); "
                                "assert t.endswith(chr(0)), 'no terminating zero'; sys.stdout.write(t[:-1])\" " + hex + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // Returns a text that no case expects, so a machine without the program fails with a readable
    // message instead of passing unnoticed.
    if (!pipe) return "<no python>";
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    // The exit status must be looked at as well: a program that stopped halfway may have written
    // text before. The marker in front keeps such output from being equal to the expected text.
    return pclose(pipe) == 0 ? output : "<failed> " + output;
}
}  // namespace

TEST(QPlayerLootEvaluationLogTest, ALogTextTravelsAsAZlibStreamOfItsUtf16UnitsWithTheirZero)
{
    FString longText;
    for (int32 i = 0; i < 400; ++i) longText += FString::Printf("row %d drawn; ", i);
    struct FCase
    {
        const char* m_name;
        FString m_text;
        // The size in bytes before compression: two for each UTF-16 unit and two for the zero.
        // "abc" needs (3 + 1) * 2 = 8.
        int32 m_size;
    };
    const FCase cases[] = {
        {"three characters", FString("abc"), 8},
        {"one character", FString("x"), 4},
        // seven characters, the last two code units: nine with the zero
        {"beyond the first plane", FString("z\xc3\xa4h \xe2\x82\xac \xf0\x9f\x8e\xb2"), 18},
        {"long", longText, 2 * (longText.Len() + 1)},
    };
    for (const FCase& c : cases)
    {
        TArray<uint8> payload;
        // Starts at a value that no text can have, so a size the encoder left unwritten would be
        // noticed.
        int32 size = -1;
        ASSERT_TRUE(UQPlayerLootManagerComponent::EncodeEvaluationLog(c.m_text, payload, size)) << c.m_name;
        EXPECT_EQ(size, c.m_size) << c.m_name;
        EXPECT_FALSE(payload.IsEmpty()) << c.m_name;
        EXPECT_EQ(DecodedByPython(payload), c.m_text.GetStd()) << c.m_name;
        FString back;
        ASSERT_TRUE(UQPlayerLootManagerComponent::DecodeEvaluationLog(payload, size, back)) << c.m_name;
        EXPECT_EQ(back, c.m_text) << c.m_name;
    }
    // an empty text is an empty payload of size 0, which clears the text
    TArray<uint8> payload{1, 2};
    int32 size = 5;
    // Payload and size are filled with other values beforehand. The encoder has to overwrite both
    // and not merely leave them alone because there is nothing to pack.
    ASSERT_TRUE(UQPlayerLootManagerComponent::EncodeEvaluationLog(FString(), payload, size));
    EXPECT_TRUE(payload.IsEmpty());
    EXPECT_EQ(size, 0);
    FString text("old");
    EXPECT_TRUE(UQPlayerLootManagerComponent::DecodeEvaluationLog(payload, 0, text));
    EXPECT_TRUE(text.IsEmpty());
    // sizes a player's machine never unpacks: refused before anything is allocated
    TArray<uint8> abc;
    ASSERT_TRUE(UQPlayerLootManagerComponent::EncodeEvaluationLog(FString("abc"), abc, size));
    // The sizes fail for different reasons. -2 is negative, 7 is not a whole number of two-byte
    // units, and the next two exceed the limit. 6 and 10 look possible but do not fit this stream,
    // which unpacks to 8 bytes.
    for (const int32 bad : {-2, 7, UQPlayerLootManagerComponent::MaxEvaluationLogBytes + 2, 1 << 30, 6, 10})
    {
        FString out("kept");
        EXPECT_FALSE(UQPlayerLootManagerComponent::DecodeEvaluationLog(abc, bad, out)) << bad;
        // A refusal leaves the caller's text as it was. This differs from size 0, which is a valid
        // message and clears the text.
        EXPECT_EQ(out, FString("kept")) << bad;
    }
    TArray<uint8> corrupt = abc;
    // Flips bits in one byte of the stream. Here the size is right, so the damage has to be found
    // while unpacking: zlib streams carry a checksum of their contents.
    corrupt[corrupt.Num() / 2] ^= 0x5A;
    FString out;
    EXPECT_FALSE(UQPlayerLootManagerComponent::DecodeEvaluationLog(corrupt, 8, out));
}

TEST_F(SampleMapPlayerLootNetTest, OnlyACheatPlayerGetsTheEvaluationLogOfHisOwnLootAndAtABoundedRate)
{
    StartPlayers(2);
    TickFrames(20);
    ULevel* crossing = LevelOf(ServerWorld());
    ULevel* ownCrossing = LevelOf(ClientWorld(0));
    // the server's record of each player's evaluation, written by hand (stands in for loot logging)
    FQLootPositionInfo* info = Manager()->GetLootInfo(crossing, 0);
    ASSERT_NE(info, nullptr);
    for (int32 client = 0; client < 2; ++client)
    {
        FQLootDefinition* made = info->m_lootDefinitionsPerPlayer.Find(ServerPlayer(client));
        ASSERT_NE(made, nullptr);
        // Each player gets a log object of his own, with his number in all three texts. Should the
        // server send another player's log, the difference is visible in the text itself.
        made->m_evaluationLog = MakeShared<FQLootEvaluationLog>();
        made->m_evaluationLog->m_summary = FString::Printf("summary of player %d", client);
        made->m_evaluationLog->m_log = FString::Printf("log of player %d", client);
        made->m_evaluationLog->m_verbose = FString::Printf("verbose of player %d", client);
    }
    const QManagedLootEntry* entry = OwnLoot(0)->FindManagedEntry(ownCrossing, 0);
    ASSERT_NE(entry, nullptr);
    // without cheats: refused, nothing arrives
    OwnLoot(0)->ServerRequestLootEvaluationLog(ownCrossing, 0, 5);
    TickFrames(3);
    EXPECT_EQ(Rejected("ServerRequestLootEvaluationLog", "without cheats"), 1);
    EXPECT_TRUE(!entry->m_definition.m_evaluationLog || entry->m_definition.m_evaluationLog->m_log.IsEmpty());

    // Cheats are switched on at the server's controller, because the server decides who may read a
    // log. The other player stays without them.
    ServerPlayer(0)->AddCheats(true);
    ASSERT_TRUE(ServerPlayer(0)->AreCheatsAllowed());
    // The verbosity selects the text: 4 brings the summary, 5 the log and 6 the verbose log. Three
    // calls stay below the limit of 4 a second, so all three texts must arrive.
    for (const uint8 verbosity : {uint8(4), uint8(5), uint8(6)}) OwnLoot(0)->ServerRequestLootEvaluationLog(ownCrossing, 0, verbosity);
    TickFrames(3);
    ASSERT_TRUE(entry->m_definition.m_evaluationLog);
    EXPECT_EQ(entry->m_definition.m_evaluationLog->m_summary, FString("summary of player 0"));
    EXPECT_EQ(entry->m_definition.m_evaluationLog->m_log, FString("log of player 0")) << "his own, never the other player's";
    EXPECT_EQ(entry->m_definition.m_evaluationLog->m_verbose, FString("verbose of player 0"));
    EXPECT_EQ(m_log.Count("log of player 0", "LogQLoot", ELogVerbosity::Warning), 1) << "verbosity 5 and above print on arrival";
    EXPECT_EQ(m_log.Count("summary of player 0", "LogQLoot", ELogVerbosity::Warning), 0) << "a summary is kept, not printed";
    // an index beyond its level is refused; a burst beyond the rate is refused
    OwnLoot(0)->ServerRequestLootEvaluationLog(ownCrossing, 99, 5);
    for (int32 i = 0; i < 6; ++i) OwnLoot(0)->ServerRequestLootEvaluationLog(ownCrossing, 0, 5);
    TickFrames(3);
    // The calls of this burst come right after the earlier ones, so the budget for the second is
    // used up before the loop ends. At least one is expected because the exact number depends on
    // how much of the budget has returned.
    EXPECT_GE(Rejected("ServerRequestLootEvaluationLog", "beyond 4 a second"), 1);
    EXPECT_EQ(Rejected("ServerRequestLootEvaluationLog", "of no loaded level"), 1);
    // an empty text clears the player's
    info->m_lootDefinitionsPerPlayer.Find(ServerPlayer(0))->m_evaluationLog->m_log.Empty();
    // Gives the rate budget time to fill up again. Without the pause the next request could be
    // refused like the burst before it, and the old text would stay.
    AdvanceSeconds(2.0f);
    OwnLoot(0)->ServerRequestLootEvaluationLog(ownCrossing, 0, 5);
    TickFrames(3);
    ASSERT_NE(OwnLoot(0)->FindManagedEntry(ownCrossing, 0), nullptr);
    // The log object remains and only its text is emptied, so the answer with an empty payload was
    // delivered and applied. A refused request would have left "log of player 0" in place.
    ASSERT_TRUE(OwnLoot(0)->FindManagedEntry(ownCrossing, 0)->m_definition.m_evaluationLog);
    EXPECT_TRUE(OwnLoot(0)->FindManagedEntry(ownCrossing, 0)->m_definition.m_evaluationLog->m_log.IsEmpty());
}

TEST_F(SampleMapPlayerLootNetTest, AnAnswerThatNeverComesIsAskedForAgainAfterTheTimeout)
{
    StartPlayers(1);
    UQPlayerLootManagerComponent* own = OwnLoot(0);
    // Shortened so that the twenty frames further down outlast it. It is set on the player's
    // component, which keeps track of when a position was asked for.
    own->m_definitionRequestTimeout = 0.5f;
    FQManagedLootPosition position;
    position.m_lootTransform.SetLocation(FVector(100.0f, 0.0f, 0.0f));
    TArray<FQLootRequestInfo> requests;
    // The request is only collected in the array and not sent. No answer can therefore come for
    // this entry, which is the situation the test needs.
    own->EvaluateLootPosition(nullptr, 9001, &position, FVector::ZeroVector, requests);
    ASSERT_EQ(requests.Num(), 1);
    requests.Reset();
    own->EvaluateLootPosition(nullptr, 9001, &position, FVector::ZeroVector, requests);
    EXPECT_EQ(requests.Num(), 0) << "before the timeout";
    TickFrames(20);
    // The entry is the same as before and still without an answer. Once the timeout has passed it
    // is put on the list again, so a lost answer does not leave a position empty for good.
    own->EvaluateLootPosition(nullptr, 9001, &position, FVector::ZeroVector, requests);
    EXPECT_EQ(requests.Num(), 1) << "after the timeout";
}

TEST(QLootPassTimerTest, APassRunsAtMostOnceATickAndKeepsTheRemainder)
{
    struct FCase
    {
        float m_period;
        float m_accumulated;
        float m_delta;
        bool m_runs;
        float m_left;
    };
    // The time of a frame is added first, then at most one pass runs and whole periods are taken
    // off. 0.2 + 0.1 = 0.3 runs once and leaves 0.05; 0.1 + 2.5 = 2.6 holds ten periods, also runs
    // once, and leaves 0.1. A negative frame time leaves the accumulated value at 0.
    const FCase cases[] = {
        {0.25f, 0.25f, 0.0f, true, 0.0f},     // the first tick after the start runs it
        {0.25f, 0.0f, 0.2f, false, 0.2f},
        {0.25f, 0.2f, 0.1f, true, 0.05f},
        {0.25f, 0.0f, 2.5f, true, 0.0f},      // ten periods in one frame: once
        {0.25f, 0.1f, 2.5f, true, 0.1f},
        {0.0f, 0.0f, 0.01f, true, 0.0f},      // no positive period: every tick
        {-1.0f, 0.0f, 0.01f, true, 0.0f},
        {0.05f, 0.0f, -1.0f, false, 0.0f},    // time never runs backwards
    };
    for (const FCase& c : cases)
    {
        QLootPassTimer timer{c.m_period, c.m_accumulated};
        EXPECT_EQ(timer.Advance(c.m_delta), c.m_runs) << c.m_period << " " << c.m_accumulated << " " << c.m_delta;
        EXPECT_NEAR(timer.m_accumulated, c.m_left, 1e-4f) << c.m_period << " " << c.m_accumulated << " " << c.m_delta;
    }
}

// ---------------------------------------------------------------------------------------------
// containers and positions (on the server)
// ---------------------------------------------------------------------------------------------
TEST_F(SampleMapPlayerLootNetTest, AShelfFillsItsSlotsWithTheFirstDefinitionsAndLeavesTheRestEmpty)
{
    StartPlayers(1);
    struct FCase
    {
        int32 m_made;
        int32 m_filled;
        int32 m_warnings;
    };
    // Each case gives the number made, the number of slots filled and the number of warnings. Five
    // axes for three slots fill all of them and cause one warning; exactly three fit without one.
    const FCase cases[] = {{5, 3, 1}, {3, 3, 0}, {1, 1, 0}};
    for (const FCase& c : cases)
    {
        // The same number as minimum and maximum takes chance out of how many axes the row yields.
        // Where they land is left to the shelf.
        UQDataTable* spawner = Table(FString::Printf("RowStruct=QLootSpawnerDataTableRow\n[Axes]\nm_loot=%s\nm_min=%d\nm_max=%d\n", AxePickupPath, c.m_made, c.m_made),
                                     *FString::Printf("LS_Axes%d", c.m_made));
        AQTestLootShelf* shelf = SpawnShelf(spawner);
        // A baseline for this case, since the log runs on over all the cases and the first of them
        // does write the warning.
        const int32 warnings = m_log.Count("Too many loot definitions created for container", "LogQLoot");
        const TArray<FQLootDefinition> slots = DefinitionsOf(shelf, 0);
        ASSERT_EQ(slots.Num(), 3) << c.m_made;
        EXPECT_EQ(LootIn(slots), c.m_filled) << c.m_made;
        EXPECT_EQ(m_log.Count("Too many loot definitions created for container", "LogQLoot") - warnings, c.m_warnings) << c.m_made;
        ASSERT_EQ(shelf->m_evaluated.Num(), 1);
        EXPECT_EQ(shelf->m_evaluated[0].Value, c.m_filled);
    }
    // the one filled slot is drawn
    TSet<int32> filledSlots;
    UQDataTable* one = Table(FString::Printf("RowStruct=QLootSpawnerDataTableRow\n[Axe]\nm_loot=%s\n", AxePickupPath), "LS_OneAxe");
    // Each seed gets a new shelf, because a shelf keeps the definitions it has made for a player.
    // Twelve draws that all hit the same slot out of three are very unlikely unless the slot is
    // not drawn at all.
    for (int32 seed = 1; seed <= 12; ++seed)
    {
        FMath::RandInit(seed);
        const TArray<FQLootDefinition> slots = DefinitionsOf(SpawnShelf(one), 0);
        for (int32 i = 0; i < slots.Num(); ++i)
            if (slots[i].m_lootActor.Get()) filledSlots.Add(i);
    }
    EXPECT_GT(filledSlots.Num(), 1);
}

TEST_F(SampleMapPlayerLootNetTest, RequestsDuringTheShelfsRunAreAnsweredInOrderAndLaterOnesAtOnce)
{
    StartPlayers(1);
    // Uses the sample content's own spawner. Its rows draw from pools, which run as evaluations
    // and take time, so requests can arrive while the run is still going on.
    AQTestLootShelf* shelf = SpawnShelf(TAssetPtr<UQDataTable>(FStringAssetReference(ABP_SampleLootShelf::SpawnerPath)).LoadSynchronous());
    TArray<int32> answered;
    TArray<FQLootDefinition> got;
    // The index is captured by value so that each answer notes which request it belongs to. The
    // arrays are captured by reference and fill up in the order of the answers.
    const auto ask = [&](int32 index) {
        shelf->GenerateLootDefinition(ServerPlayer(0), index, FQLootDefinitionCreatedDelegate::CreateLambda([&answered, &got, index](const FQLootDefinition& definition) {
                                          answered.Add(index);
                                          got.Add(definition);
                                      }));
    };
    ask(1);
    ask(0);
    EXPECT_TRUE(answered.IsEmpty()) << "the pool rows run as evaluations";
    // the run ends on the worker threads: on a loaded machine after more than a few frames
    for (int32 frame = 0; frame < 200 && answered.IsEmpty(); ++frame) TickFrames(1);
    // Slot 1 was asked for before slot 0, so the answers must come in the order of the requests
    // and not of the slots. One frame delivers both, as the loop stops at the first answer.
    EXPECT_EQ(answered, TArray<int32>({1, 0}));
    ask(2);
    EXPECT_EQ(answered, TArray<int32>({1, 0, 2})) << "answered at once";
    // The shelf's record for the player is compared with the answers by slot: got[0] belongs to
    // slot 1, because answered[0] is 1.
    const AQLootContainer::FPlayerLoot* record = shelf->FindPlayerLoot(ServerPlayer(0));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(got.Num(), 3);
    for (int32 i = 0; i < 3; ++i) EXPECT_EQ(Describe(got[i]), Describe(record->m_definitions[answered[i]]));
    // an index the shelf does not have gets the empty definition with a warning
    ask(3);
    // The caller is answered even for an index that does not exist, so that nobody waits forever.
    // It is the fourth answer in the array, after the three checked above.
    EXPECT_EQ(got.Last().m_lootActor.Get(), nullptr);
    EXPECT_EQ(m_log.Count("requested local index 3 but only contains 3 loots", "LogQLoot"), 1);
}

TEST_F(SampleMapPlayerLootNetTest, AResetDuringTheShelfsRunReportsNothingMadeAndDropsTheWaitingRequests)
{
    StartPlayers(1);
    AQTestLootShelf* shelf = SpawnShelf(TAssetPtr<UQDataTable>(FStringAssetReference(ABP_SampleLootShelf::SpawnerPath)).LoadSynchronous());
    int32 answers = 0;
    shelf->GenerateLootDefinition(ServerPlayer(0), 0, FQLootDefinitionCreatedDelegate::CreateLambda([&answers](const FQLootDefinition&) { ++answers; }));
    // The reset comes before a frame has passed, while the run is still open and one request is
    // waiting for it.
    shelf->PerformReset();
    TickFrames(5);
    // The waiting request is dropped without a call, neither with loot nor with an empty
    // definition. Content still learns of the end of the run through the report with 0 checked
    // below.
    EXPECT_EQ(answers, 0);
    ASSERT_EQ(shelf->m_evaluated.Num(), 1);
    EXPECT_EQ(shelf->m_evaluated[0].Key, ServerPlayer(0));
    EXPECT_EQ(shelf->m_evaluated[0].Value, 0);
    EXPECT_EQ(m_log.Count("AQLootContainer::OnLootSpawnerEvaluated: no definitions generated for player", "LogQLoot"), 1);
    // Without a record the player counts as one who has not asked yet, so his next request starts
    // a new run.
    EXPECT_EQ(shelf->FindPlayerLoot(ServerPlayer(0)), nullptr);
}

TEST_F(SampleMapPlayerLootNetTest, AShelfWhoseSpawnerNeverAnswersGivesUpAndAsksAgain)
{
    StartPlayers(1);
    // A valid table without rows, needed only because SpawnShelf expects one. It is replaced
    // before the first request is made.
    UQDataTable* spawner = Table("RowStruct=QLootSpawnerDataTableRow\n", "LS_Gone");
    AQTestLootShelf* shelf = SpawnShelf(spawner);
    // content gone wrong: a spawner table that is nowhere to be found
    shelf->m_spawner = FStringAssetReference("/Game/Generic/DataTables/Loot/LS_Missing.LS_Missing");
    shelf->m_spawnerRunTimeout = 0.5f;
    TArray<bool> answers;
    const auto ask = [&]() {
        // Notes whether a list came with the answer: false stands for the null that waiting
        // callers get when the shelf gives up.
        shelf->RequestPlayerDefinitions(ServerPlayer(0), [&answers](const TArray<FQLootDefinition>* definitions) { answers.Add(definitions != nullptr); });
    };
    ask();
    ask();
    TickFrames(5);
    EXPECT_TRUE(answers.IsEmpty()) << "the run was dropped by the manager";
    // Together with the five frames before, this passes the shortened timeout of half a second.
    // The next request then finds a run that has been open for too long.
    TickFrames(20);
    ask();
    // the two waiting requests are answered with nothing; the new one waits for a new run
    EXPECT_EQ(answers, TArray<bool>({false, false}));
    EXPECT_EQ(m_log.Count("never answered for", "LogQLoot"), 1);
    ASSERT_NE(shelf->FindPlayerLoot(ServerPlayer(0)), nullptr);
    // The one pending callback is the third request. It was not answered along with the old ones,
    // and it shows that the shelf tries again after giving up.
    EXPECT_EQ(shelf->FindPlayerLoot(ServerPlayer(0))->m_pendingCallbacks.Num(), 1);
}

TEST_F(SampleMapPlayerLootNetTest, TakingTheLastLootOfAShelfEmptiesItOnceForThatPlayerOnly)
{
    StartPlayers(2);
    UQDataTable* two = Table(FString::Printf("RowStruct=QLootSpawnerDataTableRow\n[Axes]\nm_loot=%s\nm_min=2\nm_max=2\n", AxePickupPath), "LS_TwoAxes");
    AQTestLootShelf* shelf = SpawnShelf(two);
    UQTestEmptiedListener* listener = NewObject<UQTestEmptiedListener>(shelf);
    shelf->OnLootContainerEmptied.AddDynamic(listener, &UQTestEmptiedListener::OnEmptied);
    const TArray<FQLootDefinition> mine = DefinitionsOf(shelf, 0);
    // The second player's definitions are made as well, so that the checks at the end can show his
    // record unchanged by what the first one takes.
    ASSERT_EQ(DefinitionsOf(shelf, 1).Num(), 3);
    TArray<int32> filled;
    for (int32 i = 0; i < mine.Num(); ++i)
        if (mine[i].m_lootActor.Get()) filled.Add(i);
    ASSERT_EQ(filled.Num(), 2);
    // The first of two axes is taken. One is left, so the shelf is not empty and the listener must
    // not have been called.
    shelf->OnLootDefinitionCleared(filled[0], ServerPlayer(0));
    EXPECT_TRUE(listener->m_players.IsEmpty());
    shelf->OnLootDefinitionCleared(filled[1], ServerPlayer(0));
    // Clearing the same slot again must not report the shelf as emptied a second time, and index
    // 7, which it does not have, must change nothing. The list of players therefore holds one
    // entry.
    shelf->OnLootDefinitionCleared(filled[1], ServerPlayer(0));
    shelf->OnLootDefinitionCleared(7, ServerPlayer(0));
    EXPECT_EQ(listener->m_players, TArray<AQPlayerController*>({ServerPlayer(0)}));
    EXPECT_EQ(LootIn(shelf->FindPlayerLoot(ServerPlayer(1))->m_definitions), 2);
}

TEST_F(SampleMapPlayerLootNetTest, APositionAnswersFromItsAssetOrNotAtAll)
{
    StartPlayers(1);
    FActorSpawnParameters params;
    params.bNoFail = true;
    const FVector at(-6000.0f, -6000.0f, 0.0f);
    struct FCase
    {
        const char* m_what;
        UClass* m_class;
        const char* m_override;
        const char* m_expected;  // loot actor class name, "-" for the empty definition
    };
    const FCase cases[] = {
        {"content that does not answer makes none", AQLootPosition::StaticClass(), AxePickupPath, "-"},
        {"a pickup class is handed out at once", AQTestLootPosition::StaticClass(), AxePickupPath, "BP_SampleAxePickup_C"},
        {"no asset at all", AQTestLootPosition::StaticClass(), nullptr, "-"},
    };
    for (const FCase& c : cases)
    {
        // The spawn takes the class from the case, so that the plain position and the test class
        // go through the same steps. The null rotation means none.
        AQLootPosition* position = Cast<AQLootPosition>(ServerWorld()->SpawnActor(c.m_class, &at, nullptr, params));
        if (c.m_override) position->m_lootAssetOverride = TAssetPtr<UObject>(FStringAssetReference(c.m_override));
        int32 answers = 0;
        FQLootDefinition answer;
        position->GenerateLootDefinition(ServerPlayer(0), 0, FQLootDefinitionCreatedDelegate::CreateLambda([&](const FQLootDefinition& definition) {
                                             ++answers;
                                             answer = definition;
                                         }));
        // No frame is ticked before this check: the answer has to come within the call, and
        // exactly once, even when there is no loot to give.
        EXPECT_EQ(answers, 1) << c.m_what;
        EXPECT_EQ(Describe(answer), FString(c.m_expected)) << c.m_what;
        if (answer.m_lootActor.Get())
        {
            EXPECT_EQ(answer.m_lootItemSetup.m_itemCount, 0) << c.m_what;
        }
    }
    // the override wins over the table; an instance without a table takes its class's
    ABP_SampleLootPosition* sample = ServerWorld()->SpawnActor<ABP_SampleLootPosition>(ABP_SampleLootPosition::StaticClass(), at, FRotator::ZeroRotator, params);
    // With the instance's own table removed, the position falls back to the one of its class. The
    // override set afterwards takes precedence over either.
    sample->m_lootDataTable.Reset();
    EXPECT_EQ(sample->GetLootAsset().ToString(), FString(ABP_SampleLootPosition::TablePath));
    sample->m_lootAssetOverride = TAssetPtr<UObject>(FStringAssetReference(AxePickupPath));
    EXPECT_EQ(sample->GetLootAsset().ToString(), FString(AxePickupPath));
    // an object that is neither a class nor a table
    sample->m_lootAssetOverride = TAssetPtr<UObject>(FStringAssetReference(ServerPlayer(0)));
    int32 answers = 0;
    sample->GenerateLootDefinition(ServerPlayer(0), 0, FQLootDefinitionCreatedDelegate::CreateLambda([&answers](const FQLootDefinition&) { ++answers; }));
    // The player's controller is an object of the wrong kind for a loot asset. The request is
    // still answered once, and a log line names the asset, so that the mistake in the content can
    // be found.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(m_log.Count("AQLootPosition::GenerateLootDefinitionFromAsset: Unknown loot asset:", "LogQLoot"), 1);
}

// ---------------------------------------------------------------------------------------------
// the crossing crate
// ---------------------------------------------------------------------------------------------
TEST_F(SampleMapPlayerLootNetTest, TheCrateHandsTheLootOverOnTheServerOnceItIsEvaluated)
{
    StartPlayers(2);
    ABP_SampleLootCrate* crate = FindActorNamed<ABP_SampleLootCrate>(ServerWorld(), "LootCrate_Crossing");
    ASSERT_NE(crate, nullptr);
    PlacePlayer(0, crate->GetActorLocation() + FVector(-100.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    TickFrames(20);
    // the player's machine came near but never evaluates: the server decides what he finds
    ABP_SampleLootCrate* ownCrate = SeenBy(0, crate);
    ASSERT_NE(ownCrate, nullptr);
    EXPECT_TRUE(OwnLoot(0)->GetSimpleContainers().Contains(ownCrate->m_lootContainer));
    // On the player's machine the crate is registered with his component but stays unevaluated. If
    // the machine rolled by itself, it could show loot that differs from what the server hands
    // over.
    EXPECT_EQ(ownCrate->m_lootContainer->m_evaluationState, EQLootEvaluationState::None);
    EXPECT_EQ(m_log.Count("UQSimpleLootContainerComponent::EvaluateLoot: no player pawn!", "LogQInventory"), 0);

    AQInventory* inventory = ServerPawn(0)->GetInventory();
    // Both the number of items and the sum of their counts are taken, because the loot may come as
    // a new item or be added to a stack that is already there.
    const int32 itemsBefore = inventory->GetInventoryItems().Num();
    int32 countBefore = 0;
    for (const UQInventoryItem* item : inventory->GetInventoryItems()) countBefore += item->m_itemCount;
    // stands in for the player's hold of X at the crate
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(crate, QICT_CustomInteraction_A, crate, ServerPawn(0), nullptr);
    UQSimpleLootContainerComponent* container = crate->m_lootContainer;
    // The interaction only starts the evaluation, and the handover follows when it has finished.
    // Between the two the state is kept per player, so the second player is still at None.
    EXPECT_EQ(container->GetPlayerEvaluationState(ServerPlayer(0)), EQLootEvaluationState::Evaluating);
    EXPECT_EQ(container->GetPlayerEvaluationState(ServerPlayer(1)), EQLootEvaluationState::None);
    TickFrames(5);
    EXPECT_EQ(container->GetPlayerEvaluationState(ServerPlayer(0)), EQLootEvaluationState::EvaluationSuceeded);
    int32 countAfter = 0;
    for (const UQInventoryItem* item : inventory->GetInventoryItems()) countAfter += item->m_itemCount;
    EXPECT_TRUE(inventory->GetInventoryItems().Num() > itemsBefore || countAfter > countBefore) << "the loot reached the inventory";
    // a second looting gives nothing
    const int32 dynamicBefore = Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->m_dynamicLoot.m_items.Num();
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(crate, QICT_CustomInteraction_A, crate, ServerPawn(0), nullptr);
    TickFrames(5);
    int32 countAgain = 0;
    for (const UQInventoryItem* item : inventory->GetInventoryItems()) countAgain += item->m_itemCount;
    EXPECT_EQ(countAgain, countAfter);
    // Loot that does not fit would be placed as dynamic loot. An unchanged number shows that the
    // second looting did not give anything by that way either.
    EXPECT_EQ(Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->m_dynamicLoot.m_items.Num(), dynamicBefore);
    // the other player's first looting is his own evaluation
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(crate, QICT_CustomInteraction_A, crate, ServerPawn(1), nullptr);
    EXPECT_EQ(container->GetPlayerEvaluationState(ServerPlayer(1)), EQLootEvaluationState::Evaluating);
}

TEST_F(SampleMapPlayerLootNetTest, APlayerWhoLootedTheCrateAndRejoinsUnderHisIdFindsItLootedWithoutASecondRoll)
{
    StartPlayers(1);
    ABP_SampleLootCrate* crate = FindActorNamed<ABP_SampleLootCrate>(ServerWorld(), "LootCrate_Crossing");
    ASSERT_NE(crate, nullptr);
    UQSimpleLootContainerComponent* container = crate->m_lootContainer;
    const FVector nearCrate = crate->GetActorLocation() + FVector(-100.0f, 0.0f, 0.0f);
    PlacePlayer(0, nearCrate, FRotator::ZeroRotator);
    // stands in for the player's hold of X at the crate
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(crate, QICT_CustomInteraction_A, crate, ServerPawn(0), nullptr);
    TickFrames(5);
    ASSERT_EQ(container->GetPlayerEvaluationState(ServerPlayer(0)), EQLootEvaluationState::EvaluationSuceeded);

    // his machine goes and comes back under the same unique id, with a new connection and controller
    DisconnectClient(0, true);
    TickFrames(5);
    // The record is kept under the player's unique id and not under his controller, which is gone
    // by now. This is what makes the check after the rejoin possible.
    EXPECT_EQ(container->GetNumPlayerRecords(), 1) << "the record of a player who left stays for his rejoin";
    const int32 again = AddClient("Name=Player0", false);
    // The id must be set before the machine has joined, as the server reads it during the login.
    // With another id he would count as a new player and could loot the crate again.
    Client(again)->SetUniqueId("id-0");
    // The join takes several exchanges, so the loop ticks until it has succeeded or failed. The
    // bound of 100 keeps a join that does neither from hanging the test.
    for (int32 frame = 0; frame < 100 && !Client(again)->HasJoined() && !Client(again)->HasFailed(); ++frame) Tick();
    ASSERT_TRUE(Client(again)->HasJoined());
    TickFrames(15);
    // his join may rename him after his profile's character: the server's side is found by his id
    AQPlayerController* rejoined = nullptr;
    for (UNetConnection* connection : ServerDriver()->ClientConnections)
        if (connection && connection->PlayerId.ToString() == "id-0") rejoined = Cast<AQPlayerController>(connection->PlayerController);
    ASSERT_NE(rejoined, nullptr);
    AQPawn* pawn = Cast<AQPawn>(rejoined->GetPawn());
    ASSERT_NE(pawn, nullptr);
    // Only x and y are changed. The pawn keeps its own height, so it is not put into the ground at
    // the crate's z.
    pawn->SetActorLocation(FVector(nearCrate.X, nearCrate.Y, pawn->GetActorLocation().Z));
    TickFrames(5);
    // The new controller finds the old state through the id, without having touched the crate
    // since the rejoin.
    EXPECT_EQ(container->GetPlayerEvaluationState(rejoined), EQLootEvaluationState::EvaluationSuceeded);

    AQInventory* inventory = pawn->GetInventory();
    const auto countItems = [&] {
        int32 count = 0;
        for (const UQInventoryItem* item : inventory->GetInventoryItems()) count += item->m_itemCount;
        return count;
    };
    const int32 countBefore = countItems();
    const int32 dynamicBefore = Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->m_dynamicLoot.m_items.Num();
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(crate, QICT_CustomInteraction_A, crate, pawn, nullptr);
    EXPECT_EQ(container->GetPlayerEvaluationState(rejoined), EQLootEvaluationState::EvaluationSuceeded) << "no new evaluation";
    TickFrames(5);
    EXPECT_EQ(countItems(), countBefore) << "the crate he emptied gives him nothing again";
    // The dynamic loot is compared too, so that a second roll cannot slip through as a pickup
    // beside the crate.
    EXPECT_EQ(Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->m_dynamicLoot.m_items.Num(), dynamicBefore);
    EXPECT_EQ(container->GetNumPlayerRecords(), 1);

    // a reset of the container is what lets him find loot again
    container->ResetContainer();
    // The reset drops the records of all players, those who left included. The next looting
    // therefore starts an evaluation, as the last check shows.
    EXPECT_EQ(container->GetNumPlayerRecords(), 0);
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(crate, QICT_CustomInteraction_A, crate, pawn, nullptr);
    EXPECT_EQ(container->GetPlayerEvaluationState(rejoined), EQLootEvaluationState::Evaluating);
}

TEST_F(SampleMapPlayerLootNetTest, PastTheBoundTheOldestRecordsOfPlayersWhoLeftMakeRoom)
{
    StartPlayers(1);
    ABP_SampleLootCrate* crate = FindActorNamed<ABP_SampleLootCrate>(ServerWorld(), "LootCrate_Crossing");
    ASSERT_NE(crate, nullptr);
    UQSimpleLootContainerComponent* container = crate->m_lootContainer;
    PlacePlayer(0, crate->GetActorLocation() + FVector(-100.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    APlayerState* state = ServerPlayer(0)->PlayerState;
    ASSERT_NE(state, nullptr);
    // The real id is kept because the test changes it many times and needs it back, both to act as
    // the player who is present and to leave the state as it was.
    const FUniqueNetIdRepl ownId = state->UniqueId;
    const auto setId = [&](const FString& text) { state->UniqueId = FUniqueNetIdRepl(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(text))); };
    // the player's id changed by hand between lootings stands in for that many players who looted and left
    constexpr int32 max = UQSimpleLootContainerComponent::MaxPlayerRecords;
    for (int32 i = 0; i < max; ++i)
    {
        setId(FString::Printf("left-%d", i));
        UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(crate, QICT_CustomInteraction_A, crate, ServerPawn(0), nullptr);
        // Two frames let the evaluation for the current id finish before the id changes. The
        // checks further down expect these records to have succeeded, not to be still running.
        TickFrames(2);
    }
    EXPECT_EQ(container->GetNumPlayerRecords(), max);
    state->UniqueId = ownId;
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(crate, QICT_CustomInteraction_A, crate, ServerPawn(0), nullptr);
    // This looting came from one player more than the container keeps records for. The number
    // staying at its bound means that one record was given up for the new one.
    EXPECT_EQ(container->GetNumPlayerRecords(), max);
    EXPECT_NE(container->GetPlayerEvaluationState(ServerPlayer(0)), EQLootEvaluationState::None) << "the player here has his record";
    // Setting an old id makes the same controller ask for that player's record. "left-0" was the
    // first to loot and is the one given up; "left-1" and the last one are still there.
    setId("left-0");
    EXPECT_EQ(container->GetPlayerEvaluationState(ServerPlayer(0)), EQLootEvaluationState::None) << "the oldest gone record made room";
    setId("left-1");
    EXPECT_EQ(container->GetPlayerEvaluationState(ServerPlayer(0)), EQLootEvaluationState::EvaluationSuceeded) << "the others stay";
    setId(FString::Printf("left-%d", max - 1));
    EXPECT_EQ(container->GetPlayerEvaluationState(ServerPlayer(0)), EQLootEvaluationState::EvaluationSuceeded);
    state->UniqueId = ownId;
    // The looting under his own id started an evaluation that is still open. These frames let it
    // end before the world is taken down.
    TickFrames(5);
}

TEST_F(SampleMapPlayerLootNetTest, WhatTheInventoryCannotHoldBecomesThatPlayersPickupAboveTheCrate)
{
    StartPlayers(2);
    ABP_SampleLootCrate* crate = FindActorNamed<ABP_SampleLootCrate>(ServerWorld(), "LootCrate_Crossing");
    ASSERT_NE(crate, nullptr);
    PlacePlayer(0, crate->GetActorLocation() + FVector(-100.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    UQDataTable* axes = Table(FString::Printf("RowStruct=QItemPoolTableRow\n[Axe]\nm_item=%s\n", AxePickupPath), "LP_OnlyAxes");
    // The table is replaced before the crate's first looting, so the evaluation can draw nothing
    // but the axe. With the crate's usual table the loot might fit into the inventory and no
    // pickup would appear.
    crate->m_lootContainer->m_lootDatatable = TAssetPtr<UQDataTable>(axes);
    // a full weapon belt: the rifle and the shotgun are all it may hold
    AQInventory* inventory = ServerPawn(0)->GetInventory();
    inventory->m_maximumWeaponCount = 2;
    ASSERT_FALSE(inventory->CanHoldMoreItemsOfType(UBP_SampleAxeItem::StaticClass()));
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState());
    const int32 dynamicBefore = gameState->m_dynamicLoot.m_items.Num();
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(crate, QICT_CustomInteraction_A, crate, ServerPawn(0), nullptr);
    TickFrames(5);
    // Exactly one more: the single axe was placed in the world. An assertion is needed here, since
    // the code below reads the last element.
    ASSERT_EQ(gameState->m_dynamicLoot.m_items.Num(), dynamicBefore + 1);
    const FQDynamicLootPositionItem& pickup = gameState->m_dynamicLoot.m_items.Last();
    const FQDynamicLootPosition& placed = pickup.m_positionData;
    EXPECT_EQ(placed.m_lootTransform.GetLocation(), crate->GetActorLocation() + FVector(0.0f, 0.0f, 64.0f));
    EXPECT_TRUE(placed.m_physicaliseActor);
    EXPECT_EQ(placed.m_initialVelocity, FVector(0.0f, 0.0f, 512.0f));
    // Only the size of the spin is compared, with a tolerance, and its direction is left open.
    EXPECT_NEAR(placed.m_initialAngularVelocity.Size(), 512.0f, 0.5f);
    EXPECT_TRUE(placed.m_onlyOneItem);
    ASSERT_EQ(placed.m_onlyForPlayers.Num(), 1);
    EXPECT_EQ(placed.m_onlyForPlayers[0].Get(), ServerPlayer(0));
    // The definition is stored with the manager under the pickup's id. The player's request for
    // this id is answered with the axe that was rolled at the crate, with no new draw.
    const FQLootDefinition* preset = Manager()->FindPresetLootDefinition(pickup.m_dynamicLootID);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(Describe(*preset), "BP_SampleAxePickup_C");
    // only that player's machine comes to hold it
    TickFrames(10);
    const QManagedLootEntry* mine = OwnLoot(0)->FindManagedEntry(nullptr, pickup.m_dynamicLootID);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->m_received);
    EXPECT_EQ(Describe(mine->m_definition), "BP_SampleAxePickup_C");
    const QManagedLootEntry* theirs = OwnLoot(1)->FindManagedEntry(nullptr, pickup.m_dynamicLootID);
    if (theirs)
    {
        // The position itself may be known to the other player's machine, so an entry is allowed
        // there. What must not reach it is the loot: the answer for him is empty.
        EXPECT_EQ(theirs->m_definition.m_lootActor.Get(), nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// the players' loot calls on the server
// ---------------------------------------------------------------------------------------------
TEST_F(SampleMapPlayerLootNetTest, RequestsNamingNoPositionNearThePawnAreRefused)
{
    StartPlayers(2);
    TickFrames(20);
    UQPlayerLootManagerComponent* own = OwnLoot(0);
    ULevel* ownCrossing = LevelOf(ClientWorld(0));
    const auto request = [](ULevel* level, int32 id) {
        FQLootRequestInfo info;
        info.m_level = level;
        info.m_positionID = id;
        return info;
    };
    struct FCase
    {
        const char* m_what;
        TArray<FQLootRequestInfo> m_infos;
        const char* m_reason;
    };
    TArray<FQLootRequestInfo> tooMany;
    // The condition uses <=, so the list is one longer than a call may carry. All its entries are
    // valid positions, which leaves the length as the only reason to refuse it.
    for (int32 i = 0; i <= UQPlayerLootManagerComponent::MaxRequestedPositionsPerCall; ++i) tooMany.Add(request(ownCrossing, 0));
    // The crossing's level has two positions, 0 and 1, so index 2 is the first beyond the list.
    // Both index cases get the same reason, since a negative index is as far outside as one that
    // is too high.
    const FCase cases[] = {
        {"an index beyond the level's list", {request(ownCrossing, 2)}, "beyond the 2 of its level"},
        {"a negative index", {request(ownCrossing, -5)}, "beyond the 2 of its level"},
        {"a longer list than a call may carry", tooMany, "at once, more than"},
    };
    for (const FCase& c : cases)
    {
        // The first two cases share their reason, so the refusal of the second has to be counted
        // against what the first one left in the log.
        const int32 before = Rejected("ServerRequestLootDefinitions", c.m_reason);
        own->ServerRequestLootDefinitions(c.m_infos);
        TickFrames(4);
        EXPECT_EQ(Rejected("ServerRequestLootDefinitions", c.m_reason) - before, 1) << c.m_what;
    }
    // the shelf, seen from far away: left out; the player holds no definition there afterwards
    PlacePlayer(1, FVector(-6000.0f, -6000.0f, 0.0f), FRotator::ZeroRotator);
    ULevel* yard = LevelOf(ServerWorld(), "/Game/Maps/Sample_Yard");
    AQLootContainer* shelf = FindActorNamed<AQLootContainer>(ServerWorld(), "LootContainer_YardShelf");
    // The player got his definitions for the shelf when he stood near the start. The reset removes
    // them, so a record found at the end could only come from the call below.
    shelf->PerformReset();
    TickFrames(4);
    ASSERT_EQ(ServerDefinition(yard, 0, 1), nullptr);
    // The request is made by hand, because at this distance the machine's own passes would not
    // ask. It names a valid position of a loaded level, so distance is the only objection left.
    OwnLoot(1)->ServerRequestLootDefinitions({request(LevelOf(ClientWorld(1), "/Game/Maps/Sample_Yard"), 0)});
    TickFrames(4);
    EXPECT_EQ(Rejected("ServerRequestLootDefinitions", "farther than"), 1);
    // Refusing has to come before evaluating. A record here would mean that loot was made for a
    // player who may not see it.
    EXPECT_EQ(ServerDefinition(yard, 0, 1), nullptr);
}

TEST_F(SampleMapPlayerLootNetTest, RequestsBeyondTheirRateWaitForTheBudget)
{
    StartPlayers(1);
    TickFrames(20);
    // Lowered on the server's copy, where the rate is checked. The player's copy keeps its usual
    // value, so his machine sends both calls unhindered.
    ServerLoot(0)->m_maxRequestedPositionsPerSecond = 10.0f;
    FQLootRequestInfo crossing;
    crossing.m_level = LevelOf(ClientWorld(0));
    crossing.m_positionID = 0;
    TArray<FQLootRequestInfo> full;
    for (int32 i = 0; i < UQPlayerLootManagerComponent::MaxRequestedPositionsPerCall; ++i) full.Add(crossing);
    OwnLoot(0)->ServerRequestLootDefinitions(full);
    // Follows in the same frame, with no time for the budget to recover. Of the two calls one is
    // refused, and the full list before it is not.
    OwnLoot(0)->ServerRequestLootDefinitions({crossing});
    TickFrames(3);
    EXPECT_EQ(Rejected("ServerRequestLootDefinitions", "beyond 10 a second"), 1);
}

TEST_F(SampleMapPlayerLootNetTest, AClientMayNeitherAddLootNorClearAnotherPlayersDefinition)
{
    StartPlayers(2);
    TickFrames(20);
    FQDynamicLootPosition position;
    position.m_lootTransform.SetLocation(FVector(100.0f, 0.0f, 0.0f));
    position.m_lootSource = FStringAssetReference(AxePickupPath);
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState());
    const int32 dynamicBefore = gameState->m_dynamicLoot.m_items.Num();
    FQLootDefinition axe;
    axe.SetLootActorAsset(ABP_SampleAxePickup::StaticClass());
    OwnLoot(0)->ServerAddDynamicLoot(position);
    OwnLoot(0)->ServerAddDynamicLootWithDefinition(position, axe);
    // Both calls go through the same wait. The number of dynamic loot items, unchanged afterwards,
    // is the actual proof; the two log lines show that the calls did arrive and were refused.
    TickFrames(4);
    EXPECT_EQ(gameState->m_dynamicLoot.m_items.Num(), dynamicBefore);
    EXPECT_EQ(Rejected("ServerAddDynamicLoot", "loot is decided on the server"), 1);
    EXPECT_EQ(Rejected("ServerAddDynamicLootWithDefinition", "loot is decided on the server"), 1);

    // player 1 far away holds nothing at the crossing; player 0 clearing there only ever clears his own
    ULevel* crossing = LevelOf(ServerWorld());
    // Player 1 has a record here from his own request at the start. It has to exist, or the
    // comparison after the other player's take would have nothing to look at.
    ASSERT_NE(ServerDefinition(crossing, 0, 1), nullptr);
    const FString theirs = Describe(*ServerDefinition(crossing, 0, 1));
    OwnLoot(0)->ServerClearLootDefinition(LevelOf(ClientWorld(0)), 0);
    TickFrames(4);
    // The call names a position but no player: the server takes the player from the connection it
    // came by. Player 0 can therefore reach his own record and no one else's.
    EXPECT_EQ(Describe(*ServerDefinition(crossing, 0, 1)), theirs);
    EXPECT_EQ(Describe(*ServerDefinition(crossing, 0, 0)), "-") << "his own is taken";
    OwnLoot(0)->ServerClearLootDefinition(LevelOf(ClientWorld(0)), 99);
    TickFrames(4);
    EXPECT_EQ(Rejected("ServerClearLootDefinition", "beyond the 2 of its level"), 1);
}

// ---------------------------------------------------------------------------------------------
// the machine's own player (standalone)
// ---------------------------------------------------------------------------------------------
TEST(SampleMapStandaloneLootTest, TheMachinesOwnPlayerIsServedByTheCrateAsContentExpects)
{
    FSampleMapWorld map(true, NM_Standalone);
    UWorld* world = map.GetWorld();
    ASSERT_NE(world, nullptr) << *map.GetError();
    ULocalPlayer* local = NewObject<ULocalPlayer>(GetTransientPackage());
    FString error;
    AQPlayerController* player =
        Cast<AQPlayerController>(world->SpawnPlayActor(local, ROLE_None, FURL(nullptr, "/Game/Maps/Sample", TRAVEL_Absolute), nullptr, error));
    ASSERT_NE(player, nullptr) << *error;
    // a frame of play outlasts the loot evaluations on the workers; these frames take no time
    for (int32 i = 0; i < 30; ++i)
    {
        // The evaluations run on worker threads while these frames do not wait for real time.
        // Holding each frame until they are done, for at most ten seconds, keeps the result from
        // depending on how busy the machine is.
        if (const UQLootManager* loot = UQLootManager::GetInstance(world)) loot->WaitForRunningEvaluations(10.0);
        world->Tick(LEVELTICK_All, 1.0f / 30.0f);
    }
    AQPawn* pawn = Cast<AQPawn>(player->GetPawn());
    ASSERT_NE(pawn, nullptr);
    ABP_SampleLootCrate* crate = map.FindActor<ABP_SampleLootCrate>("LootCrate_Crossing");
    ASSERT_NE(crate, nullptr);
    // the player came near: his loot manager started the crate's evaluation for him
    UQSimpleLootContainerComponent* container = crate->m_lootContainer;
    // Here the state is kept in the component itself, as this machine decides the loot for its own
    // player. On a dedicated server the tests ask for it with GetPlayerEvaluationState for each
    // player.
    EXPECT_EQ(container->m_evaluationState, EQLootEvaluationState::EvaluationSuceeded);
    ASSERT_EQ(container->m_lootDefinitions.Num(), 1);
    EXPECT_TRUE(container->GetStateString().EndsWith(" : 1 definitions")) << *container->GetStateString();
    // and his own loot position's definition reached his component
    const QManagedLootEntry* crossing = player->m_playerLootManagerComp->FindManagedEntry(world->PersistentLevel, 0);
    ASSERT_NE(crossing, nullptr);
    EXPECT_TRUE(crossing->m_received);

    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);
    int32 before = 0;
    for (const UQInventoryItem* item : inventory->GetInventoryItems()) before += item->m_itemCount;
    // Called directly with the inventory. The evaluation has already succeeded, so the handover is
    // done within the call and the counts can be read without ticking.
    container->BeginLootingProcess(inventory);
    int32 after = 0;
    for (const UQInventoryItem* item : inventory->GetInventoryItems()) after += item->m_itemCount;
    EXPECT_GT(after, before);
    // The definitions are given away and the list is empty, but the state stays at succeeded. This
    // pair marks a container that has been looted, as opposed to None, which would let it be
    // evaluated again.
    EXPECT_EQ(container->m_lootDefinitions.Num(), 0);
    EXPECT_EQ(container->m_evaluationState, EQLootEvaluationState::EvaluationSuceeded) << "looting again gives nothing until a reset";
    container->BeginLootingProcess(inventory);
    int32 again = 0;
    for (const UQInventoryItem* item : inventory->GetInventoryItems()) again += item->m_itemCount;
    EXPECT_EQ(again, after);
    container->ResetContainer();
    EXPECT_EQ(container->m_evaluationState, EQLootEvaluationState::None);
}

// ---------------------------------------------------------------------------------------------
// taking and salvaging a player's own loot actor
// ---------------------------------------------------------------------------------------------
namespace
{
// Items tables that salvage the sample rifle into three scrap metal on the server and on the
// players' machines (stands in for content whose items carry salvage rows).
void SetSalvageRows(const TArray<UWorld*>& worlds)
{
    for (UWorld* world : worlds)
    {
        AQWorldSettings* settings = Cast<AQWorldSettings>(world->GetWorldSettings(false, false));
        ASSERT_NE(settings, nullptr);
        UQDataTable* table = NewObject<UQDataTable>(settings);
        table->SetRowStruct(FQItemDataTable::StaticStruct());
        // The row's name is the class name of the item to salvage, which is how it is looked up.
        // Items without a row, such as the axe, cannot be salvaged in these worlds; a later part
        // of the salvage test uses this.
        FQItemDataTable row;
        row.m_metal = 3;
        table->AddRow(FName("BP_SampleRifleItem"), row);
        settings->m_itemsDataTablePtr = table;
        settings->m_metalInventoryBlueprintPtr = UQTestLootScrapMetal::StaticClass();
    }
}

// Null entries are skipped, and only items of exactly this class count, not those of classes
// derived from it. An item with a count of 0 still stands for one piece.
int32 CountOf(const AQInventory* inventory, UClass* itemClass)
{
    int32 count = 0;
    for (const UQInventoryItem* item : inventory->GetInventoryItems())
        if (item && item->GetClass() == itemClass) count += FMath::Max<int32>(1, item->m_itemCount);
    return count;
}
}  // namespace

TEST_F(SampleMapPlayerLootNetTest, APlayerSalvagesHisLootActorAndTheServerPaysWhatItsOwnRecordYields)
{
    StartPlayers(1);
    TickFrames(20);
    // Both worlds need the rows: the player's machine decides with its own whether the pickup
    // offers salvaging, and the server works out the payment with its own. In a world without them
    // the rifle would yield nothing.
    SetSalvageRows({ServerWorld(), ClientWorld(0)});
    ULevel* crossing = LevelOf(ServerWorld());
    ULevel* ownCrossing = LevelOf(ClientWorld(0));
    // his loot at the crossing, written on the server by hand (stands in for a draw of the table): a
    // rifle with 12 rounds in its magazine, shown as a pickup
    const auto giveRifle = [&] {
        FQLootDefinition rifle;
        rifle.SetLootActorAsset(ABP_SampleAxePickup::StaticClass());
        rifle.m_lootItemSetup.m_itemBlueprintAsset = UBP_SampleRifleItem::StaticClass();
        rifle.m_lootItemSetup.m_itemCount = 1;
        rifle.m_lootItemSetup.m_ammoInMagazine = 12;
        Manager()->GetLootInfo(crossing, 0)->m_lootDefinitionsPerPlayer.Add(ServerPlayer(0), rifle);
    };
    const FVector start = ServerPawn(0)->GetActorLocation();
    // Walking off drops the entry for the crossing, so his return makes his machine ask again. Had
    // he stayed, it would keep the definition from the start and not learn of the rifle written on
    // the server.
    PlacePlayer(0, FVector(-4000.0f, -1000.0f, 0.0f), FRotator::ZeroRotator);
    TickFrames(10);
    giveRifle();
    PlacePlayer(0, start, FRotator::ZeroRotator);
    TickFrames(20);
    const QManagedLootEntry* entry = OwnLoot(0)->FindManagedEntry(ownCrossing, 0);
    ASSERT_NE(entry, nullptr);
    AQPickup* pickup = Cast<AQPickup>(entry->m_spawnedActor);
    ASSERT_NE(pickup, nullptr);
    ASSERT_EQ(pickup->GetItemClass(), UBP_SampleRifleItem::StaticClass()) << "his machine shows the server's record";
    ASSERT_TRUE(pickup->CanSalvage());

    AQInventory* inventory = ServerPawn(0)->GetInventory();
    const int32 metal = CountOf(inventory, UQTestLootScrapMetal::StaticClass());
    const int32 rounds = CountOf(inventory, UBP_SampleRifleAmmoItem::StaticClass());
    const int32 rifles = CountOf(inventory, UBP_SampleRifleItem::StaticClass());
    TArray<FQCraftingIngredient> expected;
    // The expected yield is worked out by the server's own function with the pawn's attributes,
    // instead of being written as 3. If an attribute changed the yield, the test would still
    // compare with the right number.
    ASSERT_TRUE(Cast<AQWorldSettings>(ServerWorld()->GetWorldSettings(false, false))
                    ->GetSalvagedItems(FName("BP_SampleRifleItem"), expected, 0, QIR_None, false, ServerPawn(0)->FindComponentByClass<UQGameplayAttributeComponent>()));
    ASSERT_EQ(expected.Num(), 1);
    UQActorPoolManager* pool = UQActorPoolManager::GetInstance(ClientWorld(0));
    const int32 inUse = pool->GetSlotsInUse();

    // stands in for the player's hold of Y at his pickup, on his machine
    pickup->m_interactionComponent->OnInteractionTriggered.Broadcast(QICT_Salvage, OwnPawn(0), Cast<UPrimitiveComponent>(pickup->GetRootComponent()));
    EXPECT_EQ(OwnLoot(0)->FindManagedEntry(ownCrossing, 0), nullptr) << "the entry goes at once";
    EXPECT_EQ(pool->GetSlotsInUse(), inUse - 1) << "the actor went back to the pool";
    TickFrames(20);
    EXPECT_EQ(m_log.Count("UQPlayerLootManagerComponent::ServerSalvageLootDefinition: position 0 from", "LogQLoot"), 1);
    EXPECT_EQ(m_log.Count("UQPlayerLootManagerComponent::ServerClearLootDefinition: position 0 from", "LogQLoot"), 0) << "salvaged, not taken";
    EXPECT_EQ(m_log.Count("Rejected RPC"), 0);
    EXPECT_EQ(CountOf(inventory, UQTestLootScrapMetal::StaticClass()), metal + expected[0].m_itemQuantity);
    // The 12 rounds come back as ammunition next to the metal. They are read from the server's
    // record, which is where the test put them.
    EXPECT_EQ(CountOf(inventory, UBP_SampleRifleAmmoItem::StaticClass()), rounds + 12) << "the magazine's rounds";
    EXPECT_EQ(CountOf(inventory, UBP_SampleRifleItem::StaticClass()), rifles) << "not the rifle itself";
    EXPECT_EQ(CountOf(OwnPawn(0)->GetInventory(), UQTestLootScrapMetal::StaticClass()), metal + expected[0].m_itemQuantity) << "and reached the player";
    const QManagedLootEntry* again = OwnLoot(0)->FindManagedEntry(ownCrossing, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->m_received);
    EXPECT_EQ(again->m_definition.m_lootActor.Get(), nullptr) << "asked again: nothing left";

    // a forged call from beyond reach is refused and pays nothing; his loot stays
    giveRifle();
    PlacePlayer(0, FVector(-4000.0f, -1000.0f, 0.0f), FRotator::ZeroRotator);
    // Called by hand, since far away his machine has no entry and no actor to salvage. The record
    // exists, so the distance is what the server must object to.
    OwnLoot(0)->ServerSalvageLootDefinition(ownCrossing, 0);
    TickFrames(5);
    EXPECT_EQ(Rejected("ServerSalvageLootDefinition", "farther than"), 1);
    EXPECT_EQ(CountOf(inventory, UQTestLootScrapMetal::StaticClass()), metal + expected[0].m_itemQuantity);
    EXPECT_EQ(Describe(*ServerDefinition(crossing, 0, 0)), "BP_SampleAxePickup");
    // near again, an item this world does not salvage: nothing paid, the loot stays, not counted
    PlacePlayer(0, start, FRotator::ZeroRotator);
    FQLootDefinition* held = Manager()->GetLootInfo(crossing, 0)->m_lootDefinitionsPerPlayer.Find(ServerPlayer(0));
    held->m_lootItemSetup.m_itemBlueprintAsset = UBP_SampleAxeItem::StaticClass();
    held->m_lootItemSetup.m_ammoInMagazine = -1;
    // A connection that goes beyond this number of counted refusals would be closed. The three
    // calls that follow exceed it, so the connection still being there at the end shows that this
    // kind of refusal is not counted.
    ServerDriver()->MaxRefusedCalls = 1;
    for (int32 i = 0; i < 3; ++i) OwnLoot(0)->ServerSalvageLootDefinition(ownCrossing, 0);
    TickFrames(5);
    EXPECT_GE(Rejected("ServerSalvageLootDefinition", "yields nothing here"), 1);
    EXPECT_TRUE(m_log.Contains("Actor BP_SampleAxeItem can't be salvaged", "LogQInventory", ELogVerbosity::Error));
    EXPECT_EQ(CountOf(inventory, UQTestLootScrapMetal::StaticClass()), metal + expected[0].m_itemQuantity);
    EXPECT_EQ(Describe(*ServerDefinition(crossing, 0, 0)), "BP_SampleAxePickup");
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(SampleMapPlayerLootNetTest, APositionThatResetsOnPickUpAnswersAnewAndALateTakeThereIsNotHeldAgainstHim)
{
    StartPlayers(2);
    TickFrames(20);
    ULevel* crossing = LevelOf(ServerWorld());
    ULevel* ownCrossing = LevelOf(ClientWorld(0));
    const FQManagedLootPosition* position = Manager()->GetManagedLootPosition(crossing, 0);
    ASSERT_NE(position, nullptr);
    // The position's actor is reached through the manager and not by name, so it is certain to be
    // the owner of the very position the player takes from.
    AQLootPosition* owner = Cast<AQLootPosition>(position->m_owningActor);
    ASSERT_NE(owner, nullptr);
    owner->m_resetLootOnPickup = true;
    const QManagedLootEntry* entry = OwnLoot(0)->FindManagedEntry(ownCrossing, 0);
    ASSERT_TRUE(entry && entry->m_spawnedActor);
    AQPickup* pickup = Cast<AQPickup>(entry->m_spawnedActor);
    ASSERT_NE(pickup, nullptr);
    UClass* itemClass = pickup->GetItemClass();
    const int32 before = CountOf(ServerPawn(0)->GetInventory(), itemClass);
    // Remembered to compare after the reset. The position starts anew for the player who took the
    // loot, and the other player's record must not be drawn again with it.
    const FString theirs = Describe(*ServerDefinition(crossing, 0, 1));

    // stands in for the player's press at his pickup, on his machine
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(pickup, QICT_PickUp, pickup, OwnPawn(0), Cast<UPrimitiveComponent>(pickup->GetRootComponent()));
    TickFrames(30);
    EXPECT_GT(CountOf(ServerPawn(0)->GetInventory(), itemClass), before);
    // asked again, it answers anew: the crossing's table always gives something
    const QManagedLootEntry* again = OwnLoot(0)->FindManagedEntry(ownCrossing, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->m_received);
    // With the flag set, the second request finds no empty record and draws again. This is the
    // opposite of the ordinary position, where the loot actor is null after a take.
    EXPECT_NE(again->m_definition.m_lootActor.Get(), nullptr);
    EXPECT_NE(again->m_spawnedActor, nullptr) << "a new loot actor for him";
    ASSERT_NE(ServerDefinition(crossing, 0, 0), nullptr);
    EXPECT_NE(Describe(*ServerDefinition(crossing, 0, 0)), "-");
    EXPECT_EQ(Describe(*ServerDefinition(crossing, 0, 1)), theirs) << "the other player's is untouched";

    // takes of his that crossed on the way: the first takes his new loot and forgets it, the others
    // find nothing of his where the other player still holds loot; not held against him
    ServerDriver()->MaxRefusedCalls = 2;
    m_log.Clear();
    for (int32 i = 0; i < 4; ++i) OwnLoot(0)->ServerClearLootDefinition(ownCrossing, 0);
    TickFrames(5);
    // Four takes were sent: one got the new loot, which leaves three to refuse. The reason
    // matters, because "where it holds no loot" would be the one that speaks against the player.
    EXPECT_EQ(Rejected("ServerClearLootDefinition", "resets on pick-up"), 3);
    EXPECT_EQ(Rejected("ServerClearLootDefinition", "where it holds no loot"), 0);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "three refusals past a bound of two, none counted";
}

TEST_F(SampleMapPlayerLootNetTest, ABurstOfTakesBeyondTheRateIsRefusedWithoutHoldingItAgainstThePlayer)
{
    StartPlayers(1);
    TickFrames(20);
    ServerDriver()->MaxRefusedCalls = 2;
    m_log.Clear();
    for (int32 i = 0; i < 30; ++i) OwnLoot(0)->ServerClearLootDefinition(LevelOf(ClientWorld(0)), 0);
    TickFrames(5);
    // Thirty takes in one frame go far beyond ten a second. At least three refusals are asked for
    // so that they exceed the bound of two set above; otherwise the connection staying open would
    // prove nothing.
    EXPECT_GE(Rejected("ServerClearLootDefinition", "took loot beyond 10 positions a second"), 3);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "a burst of pick-ups is no cheat";
}

TEST_F(SampleMapPlayerLootNetTest, LootAttachesToTheBoneOfItsOwnerButNeverToALootPosition)
{
    StartPlayers(1);
    TickFrames(20);
    UQPlayerLootManagerComponent* own = OwnLoot(0);
    FActorSpawnParameters params;
    params.bNoFail = true;
    // 100 units in front of the pawn lies within the spawn distance, so the second call to
    // EvaluateLootPosition can create the actor.
    const FVector near = OwnPawn(0)->GetActorLocation() + FVector(100.0f, 0.0f, 0.0f);
    AQTestBoneHolder* holder = ClientWorld(0)->SpawnActor<AQTestBoneHolder>(AQTestBoneHolder::StaticClass(), near, FRotator::ZeroRotator, params);
    AQTestLootPosition* lootPosition = ClientWorld(0)->SpawnActor<AQTestLootPosition>(AQTestLootPosition::StaticClass(), near, FRotator::ZeroRotator, params);
    ASSERT_TRUE(holder && lootPosition);
    // dynamic loot put into the player's game state by hand stands in for replicated loot, and the
    // entry marked received for the server's answer
    TArray<FQDynamicLootPositionItem>& dynamicLoot = Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState())->m_dynamicLoot.m_items;
    struct FCase
    {
        const char* m_name;
        AActor* m_owner;
        FName m_bone;
        USceneComponent* m_parent;
    };
    // Both cases name the same bone and differ in the owner. For the loot position the expected
    // parent is null: its loot has to stay free, although a bone was asked for.
    const FCase cases[] = {
        {"a bone of a skeletal mesh", holder, FName("hand_r"), holder->m_mesh},
        {"a loot position", lootPosition, FName("hand_r"), nullptr},
    };
    int32 id = 7600;
    for (const FCase& c : cases)
    {
        ++id;
        FQDynamicLootPositionItem& item = dynamicLoot.Emplace_GetRef();
        item.m_dynamicLootID = id;
        item.m_positionData.m_lootTransform = FTransform(FVector(0.0f, 0.0f, 10.0f));
        item.m_positionData.m_owningActor = c.m_owner;
        item.m_positionData.m_lootAttachBone = c.m_bone;
        const FQManagedLootPosition position = item.m_positionData;
        TArray<FQLootRequestInfo> requests;
        // The first call makes the entry, and the second, after the answer has been filled in by
        // hand, spawns and attaches the actor. The entry is looked up again after it and the old
        // pointer is not used.
        own->EvaluateLootPosition(nullptr, id, &position, OwnPawn(0)->GetActorLocation(), requests);
        QManagedLootEntry* entry = own->FindManagedEntry(nullptr, id);
        ASSERT_NE(entry, nullptr) << c.m_name;
        entry->m_received = 1;
        entry->m_definition.SetLootActorAsset(ABP_SampleAxePickup::StaticClass());
        own->EvaluateLootPosition(nullptr, id, &position, OwnPawn(0)->GetActorLocation(), requests);
        AActor* actor = own->FindManagedEntry(nullptr, id)->m_spawnedActor;
        ASSERT_NE(actor, nullptr) << c.m_name;
        const USceneComponent* root = actor->GetRootComponent();
        EXPECT_EQ(root->GetAttachParent(), c.m_parent) << c.m_name;
        if (!c.m_parent) continue;
        EXPECT_EQ(root->GetAttachSocketName(), c.m_bone) << c.m_name;
        // With an attachment, the transform counts from the bone and not from the world's origin:
        // the actor sits 10 units above its parent's socket.
        EXPECT_TRUE(root->GetRelativeTransform().GetLocation().Equals(FVector(0.0f, 0.0f, 10.0f), 0.01f)) << c.m_name << ": the position's transform, relative";
    }
}

TEST_F(SampleMapPlayerLootNetTest, AnOverrideThatArrivesBeforeTheSpawnTakesEffectAtIt)
{
    StartPlayers(1);
    TickFrames(20);
    ULevel* ownCrossing = LevelOf(ClientWorld(0));
    const FVector start = ServerPawn(0)->GetActorLocation();
    PlacePlayer(0, FVector(-4000.0f, -1000.0f, 0.0f), FRotator::ZeroRotator);
    TickFrames(20);
    ASSERT_EQ(OwnLoot(0)->FindManagedEntry(ownCrossing, 0), nullptr);
    // the server's own change of the position's physics (stands in for another player's call near it)
    FQLootRequestInfo crossing;
    crossing.m_level = LevelOf(ServerWorld());
    crossing.m_positionID = 0;
    ASSERT_TRUE(Manager()->PhysicaliseLoot(crossing, true, FVector(0.0f, 0.0f, 200.0f), FVector::ZeroVector));
    TickFrames(5);
    // The override is on his machine while no actor for the position exists there. It therefore
    // cannot take effect on arrival and has to be looked up when the actor is spawned.
    ASSERT_EQ(Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState())->m_lootPropertyOverrides.m_items.Num(), 1) << "it reached his machine";
    PlacePlayer(0, start, FRotator::ZeroRotator);
    TickFrames(20);
    const QManagedLootEntry* entry = OwnLoot(0)->FindManagedEntry(ownCrossing, 0);
    ASSERT_TRUE(entry && entry->m_spawnedActor);
    // No further message about the physics follows his return, so the running simulation comes
    // from the stored override.
    EXPECT_TRUE(Cast<UPrimitiveComponent>(entry->m_spawnedActor->GetRootComponent())->IsSimulatingPhysics());
}

// ---------------------------------------------------------------------------------------------
// loot debugging on the player's machine
// ---------------------------------------------------------------------------------------------
TEST(QPlayerLootInViewTest, ALootPointIsTakenWhenTheLookEntersItsSphereWithin200)
{
    const FVector eye(0.0f, 0.0f, 0.0f);
    const FVector end(UQPlayerLootManagerComponent::LootInViewDistance, 0.0f, 0.0f);
    const float radius = UQPlayerLootManagerComponent::LootInViewRadius;
    struct FCase
    {
        const char* m_name;
        FVector m_point;
        bool m_taken;
    };
    const FCase cases[] = {
        {"straight ahead at 250: met at exactly 200", FVector(250.0f, 0.0f, 0.0f), true},
        {"straight ahead at 260", FVector(260.0f, 0.0f, 0.0f), false},
        {"at 100, 49 aside", FVector(100.0f, 49.0f, 0.0f), true},
        {"at 100, 51 aside", FVector(100.0f, 51.0f, 0.0f), false},
        {"behind", FVector(-100.0f, 0.0f, 0.0f), false},
        {"around the eye: no entry ahead", FVector(10.0f, 0.0f, 0.0f), false},
    };
    // Tests where the line of sight first enters a sphere of radius 50 around the point. At 250
    // this is 250 - 50 = 200, still on the segment; at 260 it is 210 and too far. With 49 aside
    // the sphere is entered at about 90, while 51 misses it.
    for (const FCase& c : cases) EXPECT_EQ(UQPlayerLootManagerComponent::SegmentEntersSphere(eye, end, c.m_point, radius), c.m_taken) << c.m_name;
}

TEST_F(SampleMapPlayerLootNetTest, WithLoggingOnTheLookedAtLootAsksForItsSummaryEachPassUntilItComes)
{
    StartPlayers(1);
    TickFrames(20);
    // The server refuses evaluation logs to players without cheats, so without this the questions
    // would be counted as rejected.
    ServerPlayer(0)->AddCheats(true);
    PlacePlayer(0, FVector(-4000.0f, -1000.0f, 0.0f), FRotator::ZeroRotator);
    TickFrames(10);
    UQPlayerLootManagerComponent* own = OwnLoot(0);
    // two dynamic loot points straight ahead, put into his game state by hand (stand in for replicated loot)
    const APawn* pawn = OwnPawn(0);
    const FVector eye = pawn->GetPawnViewLocation();
    const FVector ahead = pawn->GetViewRotation().Vector();
    TArray<FQDynamicLootPositionItem>& dynamicLoot = Cast<AQGameReplicationInfo>(ClientWorld(0)->GetGameState())->m_dynamicLoot.m_items;
    for (const auto& [id, distance] : {std::pair(8001, 250.0f), std::pair(8002, 260.0f)})
    {
        FQDynamicLootPositionItem& item = dynamicLoot.Emplace_GetRef();
        item.m_dynamicLootID = id;
        // Both points lie exactly on the line of sight, measured from the eye and not from the
        // pawn's location. The one at 250 is just within reach and the one at 260 just outside, as
        // in the geometry test above.
        item.m_positionData.m_lootTransform = FTransform(eye + ahead * distance);
    }
    TArray<FQLootRequestInfo> inView;
    own->GatherLootInView(inView);
    ASSERT_EQ(inView.Num(), 1);
    EXPECT_EQ(inView[0].m_level.Get(), nullptr);
    EXPECT_EQ(inView[0].m_positionID, 8001);
    TickFrames(3);
    // The summary will be stored in this entry, so it has to exist before logging starts.
    ASSERT_NE(own->FindManagedEntry(nullptr, 8001), nullptr) << "the dynamic pass made its entry";

    // the console command switches logging on here and on the server
    OwnPlayer(0)->ToggleLootLogging();
    TickFrames(3);
    EXPECT_TRUE(own->m_lootLogging);
    EXPECT_TRUE(ServerLoot(0)->m_lootLogging);
    m_log.Clear();
    AdvanceSeconds(1.0f);
    TickFrames(2);
    const int32 asked = m_log.Count("ServerRequestLootEvaluationLog: position 8001 at verbosity 4 from", "LogQLoot");
    // four static passes a second, one question each
    EXPECT_GE(asked, 3);
    EXPECT_LE(asked, 5);
    EXPECT_EQ(m_log.Count("ServerRequestLootEvaluationLog: position 8002", "LogQLoot"), 0) << "at 260 it is not looked at";
    EXPECT_EQ(m_log.Count("Rejected RPC ServerRequestLootEvaluationLog"), 0);
    // a summary arrived (set by hand: the server holds no log for hand-made loot): no more questions
    QManagedLootEntry* entry = own->FindManagedEntry(nullptr, 8001);
    ASSERT_NE(entry, nullptr);
    // Set on the player's machine only. The looks stop as soon as the summary here is no longer
    // empty, whatever the server has.
    entry->m_definition.m_evaluationLog = MakeShared<FQLootEvaluationLog>();
    entry->m_definition.m_evaluationLog->m_summary = FString("drawn from the pools");
    m_log.Clear();
    AdvanceSeconds(1.0f);
    TickFrames(2);
    EXPECT_EQ(m_log.Count("ServerRequestLootEvaluationLog: position 8001", "LogQLoot"), 0);

    // the console's DisplayDebugLoot: verbose prints m_verbose, otherwise m_log
    entry->m_definition.m_evaluationLog->m_log = FString("the log of 8001");
    entry->m_definition.m_evaluationLog->m_verbose = FString("the verbose log of 8001");
    m_log.Clear();
    OwnPlayer(0)->DisplayDebugLoot(true);
    EXPECT_EQ(m_log.Count("the verbose log of 8001", "LogQLoot", ELogVerbosity::Warning), 1);
    // The searched text is not part of the verbose one, as "the verbose log" does not contain "the
    // log". The two counts can thus be kept apart, and a zero shows that the plain log was not
    // printed along.
    EXPECT_EQ(m_log.Count("the log of 8001", "LogQLoot", ELogVerbosity::Warning), 0);
    OwnPlayer(0)->DisplayDebugLoot(false);
    EXPECT_EQ(m_log.Count("the log of 8001", "LogQLoot", ELogVerbosity::Warning), 1);
    // a text not here yet is asked of the server at the command's verbosity
    entry->m_definition.m_evaluationLog->m_verbose.Empty();
    OwnPlayer(0)->DisplayDebugLoot(true);
    TickFrames(3);
    EXPECT_EQ(m_log.Count("ServerRequestLootEvaluationLog: position 8001 at verbosity 6 from", "LogQLoot"), 1);

    // switched off, the server stops logging for him and the looks ask nothing
    OwnPlayer(0)->ToggleLootLogging();
    TickFrames(3);
    EXPECT_FALSE(ServerLoot(0)->m_lootLogging);
    // Emptied so that the reason to ask is back. With the summary missing, only the switched-off
    // logging can explain that no question follows.
    entry->m_definition.m_evaluationLog->m_summary.Empty();
    m_log.Clear();
    AdvanceSeconds(1.0f);
    TickFrames(2);
    EXPECT_EQ(m_log.Count("ServerRequestLootEvaluationLog: position 8001", "LogQLoot"), 0);
}
