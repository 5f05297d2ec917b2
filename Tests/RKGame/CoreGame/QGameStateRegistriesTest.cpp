// The game state's registries of AI blocking components, theme volumes and commentator voices: the
// lazily built blocking tree against a brute-force scan, its dirty flag, theme tags at locations,
// the commentators handed to every player controller, the collision-debug display that reaches a client, the
// console command that switches it, and the capture report sent to the player who asked for it.
#include "AI/PawnComponent/QAIBlockingComponent.h"
#include "AI/Volumes/QThemeVolume.h"
#include "AI/World/QAIWorld.h"
#include "Physics/PhysScene.h"
#include "Audio/QCommentatorComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Debug/DebugDrawRecorder.h"
#include "Engine/GameInstance.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/DefaultPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"

#include <random>

namespace
{
// Sorting both result and expectation by address lets the tests compare them as sets, because a
// tree query promises no order. The order differs from run to run, which does no harm as both
// lists are sorted within the same run.
constexpr auto ByAddress = [](const auto* a, const auto* b) { return a < b; };

// The tree box written out independently: the larger scaled horizontal extent each way
// horizontally, the scaled vertical extent vertically.
FBox ExpectedBox(const FVector& location, const FVector& extent, const FVector& scale)
{
    // Both horizontal half sizes take the larger value, so an extent of (20, 30) at scale 1 gives
    // a box of 60 x 60. The absolute value keeps a scale of -2 as large as a scale of 2.
    const float horizontal = FMath::Max(extent.X * FMath::Abs(scale.X), extent.Y * FMath::Abs(scale.Y));
    const FVector half(horizontal, horizontal, extent.Z * FMath::Abs(scale.Z));
    return FBox(location - half, location + half);
}

// Whether two boxes overlap, touching faces included.
bool Overlaps(const FBox& a, const FBox& b)
{
    // Two intervals overlap when each one ends at or after the other's start. [0, 50] and [50, 60]
    // pass since 50 >= 50, which is the touching case the tree has to match.
    return a.Max.X >= b.Min.X && b.Max.X >= a.Min.X && a.Max.Y >= b.Min.Y && b.Max.Y >= a.Min.Y && a.Max.Z >= b.Min.Z && b.Max.Z >= a.Min.Z;
}
}

// An AI world whose spawning is full.
class AQFullAIWorld : public AQAIWorld
{
    DECLARE_CLASS(AQFullAIWorld, AQAIWorld)
public:
    using Super::Super;
    // A fixed answer gives the statistics test a full world without spawning a single AI.
    bool IsAnySpawnPriorityGroupAtCapacity() const override { return true; }
};
IMPLEMENT_CLASS(AQFullAIWorld, "/Script/RKGameTests", CLASS_None)

class AQFullAIWorldGameInfo : public AQTestGameInfo
{
    DECLARE_CLASS(AQFullAIWorldGameInfo, AQTestGameInfo)
public:
    // The AI world's class is chosen in the constructor, so it is in place before a server started
    // with this game mode creates its AI world.
    explicit AQFullAIWorldGameInfo(const FObjectInitializer& init) : Super(init) { m_aiWorldBlueprint = AQFullAIWorld::StaticClass(); }
};
IMPLEMENT_CLASS(AQFullAIWorldGameInfo, "/Script/RKGameTests", CLASS_None)

class QGameStateRegistriesTest : public FGameFrameworkNetTest
{
protected:
    void TearDown() override
    {
        // The switch is static and the recorder is shared as well, so either would stay on for the
        // next test, even after an assertion ended this one early. Both are put back before the
        // base class takes the worlds down.
        AQGameReplicationInfo::s_isKDTreeDebugEnabled = false;
        FDebugDrawRecorder::SetRecordingEnabled(false);
        FGameFrameworkNetTest::TearDown();
    }

    AQGameReplicationInfo* State() const { return ServerGameState(); }

    // An actor with one registered blocking component of the extent, at the location and scale.
    UQAIBlockingComponent* AddBlocker(UWorld* world, const FVector& location, const FVector& extent, const FVector& scale = FVector(1, 1, 1),
                                      bool bRegister = true)
    {
        // Registration is left to the component itself: the tests count the entries afterwards
        // without calling the state. With bRegister false the component exists at its place in the
        // world but is unknown to the state.
        AActor* actor = world->SpawnActor<AActor>(AActor::StaticClass(), location, FRotator::ZeroRotator);
        UQAIBlockingComponent* blocker = NewObject<UQAIBlockingComponent>(actor, UQAIBlockingComponent::StaticClass(), NAME_None);
        blocker->BoxExtent = extent;
        blocker->SetRelativeScale3D(scale);
        actor->SetRootComponent(blocker);
        if (bRegister) blocker->RegisterComponent();
        // The box gets its location after registering. That is early enough, since the tree is
        // built at the first query and not at registration.
        blocker->SetWorldLocation(location);
        // The collision points depend on the final location and extent, so they are generated
        // last; the debug display test checks their coordinates.
        blocker->GenerateCollisionPoints();  // as a moved box's owner does
        return blocker;
    }

    AQThemeVolume* AddVolume(const FVector& location, const FVector& halfSize, EQThemeTag tag, int32 priority, float weight)
    {
        // The volume is spawned first and given its tag, priority and weight afterwards, so a
        // query has to read these from the volume and not from anything noted at spawning.
        AQThemeVolume* volume = ServerWorld()->SpawnActor<AQThemeVolume>(AQThemeVolume::StaticClass(), location, FRotator::ZeroRotator);
        // The bounds are relative to the volume: a half size of 100 at x = -2000 covers -2100 to
        // -1900 in the world.
        volume->SetBrushBounds(FBox(-halfSize, halfSize));
        volume->m_themeTag = tag;
        volume->m_priority = priority;
        volume->m_weight = weight;
        return volume;
    }

    // Turns the tree's entries into a sorted list of components, the form in which the tests build
    // their expected results.
    static TArray<UQAIBlockingComponent*> Components(const TArray<FQS_BlockingComponentKDTreeEntry*>& entries)
    {
        TArray<UQAIBlockingComponent*> out;
        for (const FQS_BlockingComponentKDTreeEntry* entry : entries) out.Add(entry->m_component.Get());
        out.Sort(ByAddress);
        return out;
    }
};

// Asks the state and a plain loop over all boxes the same random questions, once with every
// component registered and once after three kinds of removal, and demands equal answers.
TEST_F(QGameStateRegistriesTest, BlockingComponentQueriesMatchABruteForceScan)
{
    StartServer(0);
    AQGameReplicationInfo* state = State();
    ASSERT_NE(state, nullptr);
    // A fixed seed repeats the same draws in each run of one build. Another compiler may place the
    // boxes differently, which is fine because the expectation is computed from the values
    // actually drawn. An extra draw shifts everything after it.
    std::mt19937 random(99);
    std::uniform_real_distribution<float> coordinate(-4000.0f, 4000.0f);
    std::uniform_real_distribution<float> size(5.0f, 150.0f);
    std::uniform_real_distribution<float> scale(0.5f, 3.0f);
    std::bernoulli_distribution mirrored(0.2);
    struct FBlocker
    {
        UQAIBlockingComponent* component;
        FBox box;
    };
    TArray<FBlocker> blockers;
    for (int32 i = 0; i < 250; ++i)
    {
        // Heights are squeezed to -400 to 400 while x and y span -4000 to 4000, so that the
        // queries, squeezed the same way, meet a useful number of boxes.
        const FVector location(coordinate(random), coordinate(random), coordinate(random) * 0.1f);
        const FVector extent(size(random), size(random), size(random));
        FVector scale3D(scale(random), scale(random), scale(random));
        // About one box in five is mirrored.
        if (mirrored(random)) scale3D.X = -scale3D.X;  // a mirrored box keeps its size
        // The expected box is kept beside the component, so the scan owes nothing to the state's
        // own box computation.
        blockers.Add({AddBlocker(ServerWorld(), location, extent, scale3D), ExpectedBox(location, extent, scale3D)});
    }
    EXPECT_EQ(state->GetBlockingComponents().Num(), 250);
    // Registering has marked the tree but no query has come yet, so nothing has been built.
    EXPECT_TRUE(state->IsBlockingComponentKDTreeDirty());

    // Capturing by reference continues the same random sequence, so the second phase asks new
    // questions. A failed ASSERT in here leaves the lambda alone, and the test goes on with the
    // lines after the call.
    auto compareWithScan = [&](const char* phase) {
        for (int32 q = 0; q < 150; ++q)
        {
            const FVector centre(coordinate(random), coordinate(random), coordinate(random) * 0.1f);
            // Query half sizes run from 30 to 900 horizontally and from 10 to 300 vertically.
            const FVector extent(size(random) * 6.0f, size(random) * 6.0f, size(random) * 2.0f);
            const FBox query(centre - extent, centre + extent);
            TArray<FQS_BlockingComponentKDTreeEntry*> found;
            state->GetAIBlockingComponentsInBox(found, query);
            TArray<UQAIBlockingComponent*> expected;
            for (const FBlocker& blocker : blockers)
            {
                // The two conditions cover the ways a component leaves: unregistering clears
                // IsRegistered, whereas marking it pending kill may leave it registered, so the
                // first check is needed too.
                if (!blocker.component->IsPendingKill() && blocker.component->IsRegistered() && Overlaps(blocker.box, query)) expected.Add(blocker.component);
            }
            expected.Sort(ByAddress);
            ASSERT_EQ(Components(found), expected) << phase << ", query " << q;
        }
    };
    compareWithScan("all registered");
    // The first query built the tree and no query met a dead component, so the flag is still clear
    // after all 150.
    EXPECT_FALSE(state->IsBlockingComponentKDTreeDirty());
    // More than one node means that the tree really split. With a single node the comparison would
    // merely test a linear scan.
    EXPECT_GT(state->GetBlockingComponentKDTree().GetNodes().Num(), 1);

    // unregistering, destroying and a component that dies without unregistering
    for (int32 i = 0; i < 250; i += 7) blockers[i].component->UnregisterComponent();
    // The strides overlap on purpose or not, and the result must hold either way: component 14 is
    // both unregistered and destroyed, 70 unregistered and marked, 135 destroyed and marked.
    for (int32 i = 3; i < 250; i += 11) static_cast<UActorComponent*>(blockers[i].component)->DestroyComponent();
    // Marking alone tells the state nothing, so these entries stay listed until a query or rebuild
    // notices them.
    for (int32 i = 5; i < 250; i += 13) blockers[i].component->MarkPendingKill();
    compareWithScan("after removals");
    // Dead entries have to leave the list as well as the tree, otherwise the two counts would
    // differ.
    EXPECT_EQ(state->GetBlockingComponentKDTree().NumEntries(), state->GetBlockingComponents().Num());
}

// Follows one pair of components through the flag's changes. The steps build on each other: each
// expects the list and the flag as the step before left them.
TEST_F(QGameStateRegistriesTest, TheDirtyFlagFollowsRegistrationsAndDeadResults)
{
    StartServer(0);
    AQGameReplicationInfo* state = State();
    const FBox around(FVector(-1000, -1000, -1000), FVector(1000, 1000, 1000));
    UQAIBlockingComponent* first = AddBlocker(ServerWorld(), FVector(0, 0, 0), FVector(50, 50, 50));
    UQAIBlockingComponent* second = AddBlocker(ServerWorld(), FVector(100, 0, 0), FVector(50, 50, 50));
    // This one lies inside the queried box but is not registered, so it would turn up in the
    // results if the state looked at the world instead of its list.
    UQAIBlockingComponent* stranger = AddBlocker(ServerWorld(), FVector(200, 0, 0), FVector(50, 50, 50), FVector(1, 1, 1), false);
    EXPECT_EQ(state->GetBlockingComponents().Num(), 2);
    TArray<FQS_BlockingComponentKDTreeEntry*> found;
    state->QueryAIBlockingComponents(found, around);
    TArray<UQAIBlockingComponent*> both = {first, second};
    both.Sort(ByAddress);
    EXPECT_EQ(Components(found), both);
    // Answering the query built the tree, which clears the mark left by the two registrations.
    EXPECT_FALSE(state->IsBlockingComponentKDTreeDirty());

    // a component that was never registered: nothing changes, the flag stays as it was
    state->UnregisterAIBlockingComponent(stranger);
    // A mark here would cost a full rebuild at the next query although nothing has changed.
    EXPECT_FALSE(state->IsBlockingComponentKDTreeDirty());
    EXPECT_EQ(state->GetBlockingComponents().Num(), 2);

    // a second registration of a listed component adds no entry
    state->RegisterAIBlockingComponent(first);
    EXPECT_EQ(state->GetBlockingComponents().Num(), 2);

    // unregistering moves the last entry into the gap and marks the tree
    state->UnregisterAIBlockingComponent(first);
    EXPECT_TRUE(state->IsBlockingComponentKDTreeDirty());
    ASSERT_EQ(state->GetBlockingComponents().Num(), 1);
    // The first component held index 0 and the second index 1, so after the swap the second must
    // be found at 0.
    EXPECT_EQ(state->GetBlockingComponents()[0].m_component.Get(), second);
    state->UnregisterAIBlockingComponent(stranger);
    // The same unknown component now meets a dirty tree: the call must not clear the mark either.
    EXPECT_TRUE(state->IsBlockingComponentKDTreeDirty());

    // a query that meets a dead component drops it and marks the tree again
    state->RegisterAIBlockingComponent(first);
    // Emptying the array before each query makes the count belong to that query alone, whatever
    // the query does with earlier contents.
    found.Reset();
    state->QueryAIBlockingComponents(found, around);
    EXPECT_EQ(found.Num(), 2);
    // The component dies after the tree was built, so its entry is still in there when the next
    // query runs.
    second->MarkPendingKill();
    found.Reset();
    state->QueryAIBlockingComponents(found, around);
    ASSERT_EQ(found.Num(), 1);
    EXPECT_EQ(found[0]->m_component.Get(), first);
    // The dead entry is left out of this answer at once, while the tree itself waits for the next
    // query to be rebuilt.
    EXPECT_TRUE(state->IsBlockingComponentKDTreeDirty());
    found.Reset();
    state->QueryAIBlockingComponents(found, around);  // the rebuild leaves the dead entry out
    EXPECT_EQ(state->GetBlockingComponents().Num(), 1);
    EXPECT_FALSE(state->IsBlockingComponentKDTreeDirty());

    // a box that only touches a component's face finds it
    found.Reset();
    // The first component spans x from -50 to 50, and the query starts at exactly 50. The second
    // would touch it as well, spanning 50 to 150, but it is dead by now, hence one result.
    state->QueryAIBlockingComponents(found, FBox(FVector(50, -10, -10), FVector(60, 10, 10)));
    EXPECT_EQ(found.Num(), 1);
}

TEST_F(QGameStateRegistriesTest, WhatTheWorldHoldsAtStartIsRegisteredOnce)
{
    // StartServer runs this callback, so it has to be set beforehand; what it spawns is already in
    // the world when play begins.
    m_populateServer = [this](UWorld& world) {
        AddBlocker(&world, FVector(0, 0, 0), FVector(40, 40, 40));
        FActorSpawnParameters params;
        params.Name = FName("PlacedTheme");
        AQThemeVolume* volume = world.SpawnActor<AQThemeVolume>(params);
        volume->m_themeTag = EQThemeTag::Beach;
    };
    StartServer(1);
    AQGameReplicationInfo* state = State();
    // A component that registers itself and is met again at the start of play must still have a
    // single entry.
    EXPECT_EQ(state->GetBlockingComponents().Num(), 1);
    ASSERT_EQ(state->GetThemeVolumes().Num(), 1);
    EXPECT_EQ(state->GetThemeVolumes()[0]->m_themeTag, EQThemeTag::Beach);
    // a volume that begins play later registers itself
    AQThemeVolume* later = AddVolume(FVector(5000, 0, 0), FVector(100, 100, 100), EQThemeTag::Ranger, 0, 1.0f);
    EXPECT_EQ(state->GetThemeVolumes().Num(), 2);
    // The new volume is appended, so the one placed beforehand keeps index 0.
    EXPECT_EQ(state->GetThemeVolumes()[1].Get(), later);
}

TEST_F(QGameStateRegistriesTest, ThemeTagsAtALocation)
{
    StartServer(0);
    AQGameReplicationInfo* state = State();
    // Beach covers x from -500 to 500 and the station 200 to 600, both with z from -200 to 200. So
    // x = 450 lies in both, x = 550 in the station alone, and z = 250 above them.
    AQThemeVolume* beach = AddVolume(FVector(0, 0, 0), FVector(500, 500, 200), EQThemeTag::Beach, 1, 2.0f);
    AQThemeVolume* station = AddVolume(FVector(400, 0, 0), FVector(200, 200, 200), EQThemeTag::EmployeeGasStation, 0, 0.5f);
    AQThemeVolume* pharmacy = AddVolume(FVector(-2000, 0, 0), FVector(100, 100, 100), EQThemeTag::EmployeePharmacy, 3, 1.0f);
    ASSERT_EQ(state->GetThemeVolumes().Num(), 3);
    EXPECT_EQ(beach->CollisionProfileName, FName("QStaticTriggerPawnsOnly"));
    struct FCase
    {
        const char* name;
        FVector location;
        TArray<AQThemeVolume*> expected;
    };
    const FCase cases[] = {
        {"outside every volume", FVector(1000, 1000, 0), {}},
        {"inside one", FVector(-100, 0, 0), {beach}},
        {"inside two, in registration order", FVector(450, 0, 0), {beach, station}},
        {"on a face", FVector(-2100, 0, 0), {pharmacy}},
        {"inside only the smaller one's reach", FVector(550, 0, 0), {station}},
        {"above", FVector(0, 0, 250), {}},
    };
    for (const FCase& c : cases)
    {
        // The array starts with one default entry; if the call appended instead of emptying, each
        // count would be one too high.
        TArray<FQS_ThemeVolumeChoice> choices = {FQS_ThemeVolumeChoice()};  // emptied first
        state->GetThemeTagsAtLocation(choices, c.location);
        ASSERT_EQ(choices.Num(), c.expected.Num()) << c.name;
        for (int32 i = 0; i < choices.Num(); ++i)
        {
            EXPECT_EQ(choices[i].m_themeTag, static_cast<uint8>(c.expected[i]->m_themeTag)) << c.name;
            EXPECT_EQ(choices[i].m_priority, c.expected[i]->m_priority) << c.name;
            EXPECT_FLOAT_EQ(choices[i].m_weight, c.expected[i]->m_weight) << c.name;
        }
        // Here too a stale entry is planted. The whole arrays are compared, so the order of
        // registration counts as well as the contents.
        TArray<AQThemeVolume*> volumes = {pharmacy};
        state->GetEncompassingThemeVolumes(volumes, c.location);
        EXPECT_EQ(volumes, c.expected) << c.name;
    }

    // a listed volume is not added twice; a destroyed one's entry goes to the next new volume
    state->RegisterThemeVolume(beach);
    EXPECT_EQ(state->GetThemeVolumes().Num(), 3);
    station->Destroy();
    TArray<FQS_ThemeVolumeChoice> choices;
    state->GetThemeTagsAtLocation(choices, FVector(450, 0, 0));
    // At x = 450 both volumes answered before. The destroyed station is skipped although its slot
    // still exists.
    ASSERT_EQ(choices.Num(), 1);
    EXPECT_EQ(choices[0].m_themeTag, static_cast<uint8>(EQThemeTag::Beach));
    AQThemeVolume* ranger = AddVolume(FVector(450, 0, 0), FVector(10, 10, 10), EQThemeTag::Ranger, 0, 1.0f);
    ASSERT_EQ(state->GetThemeVolumes().Num(), 3);
    // The station held index 1, so the new volume appears there and not at the end: after a reuse
    // the order in the list no longer tells which volume came first.
    EXPECT_EQ(state->GetThemeVolumes()[1].Get(), ranger);
}

TEST_F(QGameStateRegistriesTest, TheDefaultThemeComesFromTheWorldSettings)
{
    // The hook has to be set before StartServer, which creates the settings it fills in.
    m_setUpWorldSettings = [](AQWorldSettings& settings) { settings.m_themeTagDefault = EQThemeTag::DefaultLA; };
    StartServer(0);
    EXPECT_EQ(State()->GetThemeTagDefault(), static_cast<uint8>(EQThemeTag::DefaultLA));
    AWorldSettings* settings = ServerWorld()->PersistentLevel->WorldSettings;
    // Without world settings the answer falls back to 0 instead of reading through a null pointer.
    // The pointer is put back below so that the level is whole again when the fixture tears it
    // down.
    ServerWorld()->PersistentLevel->WorldSettings = nullptr;
    EXPECT_EQ(State()->GetThemeTagDefault(), 0);
    ServerWorld()->PersistentLevel->WorldSettings = settings;
}

TEST_F(QGameStateRegistriesTest, CommentatorsGoToEveryPlayerControllersCommentatorOnce)
{
    StartServer(0);
    AQGameReplicationInfo* state = State();
    // The world is given a game instance made by hand, because the local players that lead to the
    // player controllers are held there.
    UGameInstance* gameInstance = NewObject<UGameInstance>(GetTransientPackage());
    ServerWorld()->OwningGameInstance = gameInstance;
    auto addLocalPlayer = [&](APlayerController* controller) {
        ULocalPlayer* player = NewObject<ULocalPlayer>(gameInstance);
        player->PlayerController = controller;
        gameInstance->AddLocalPlayer(player);
    };
    // Of the five local players added below, two have a commentator component. The others have a
    // controller without the component, a plain engine controller and no controller at all, and
    // registering has to pass over these three.
    AQPlayerController* first = ServerWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    AQPlayerController* second = ServerWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    AQPlayerController* without = ServerWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    without->m_commentatorComponent = nullptr;
    addLocalPlayer(first);
    addLocalPlayer(second);
    addLocalPlayer(without);
    addLocalPlayer(ServerWorld()->SpawnActor<APlayerController>(APlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator));
    addLocalPlayer(nullptr);
    ASSERT_NE(first->m_commentatorComponent, nullptr);

    AActor* radio = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    UQPlayVoiceLinesComponent* voice = NewObject<UQPlayVoiceLinesComponent>(radio, UQPlayVoiceLinesComponent::StaticClass(), FName("Radio"));
    UQPlayVoiceLinesComponent* other = NewObject<UQPlayVoiceLinesComponent>(radio, UQPlayVoiceLinesComponent::StaticClass(), FName("Radio2"));
    state->RegisterCommentator(voice);
    // The repeated call must add nothing, neither to the state's list nor to those of the
    // controllers.
    state->RegisterCommentator(voice);
    EXPECT_EQ(state->GetCommentatorVOComponents(), TArray<UQPlayVoiceLinesComponent*>{voice});
    EXPECT_EQ(first->m_commentatorComponent->GetRadiomen(), TArray<UQPlayVoiceLinesComponent*>{voice});
    EXPECT_EQ(second->m_commentatorComponent->GetRadiomen(), TArray<UQPlayVoiceLinesComponent*>{voice});
    state->RegisterCommentator(other);
    // The extra parentheses are needed by the macro: the preprocessor would take the comma inside
    // the braces as the start of another argument.
    EXPECT_EQ(state->GetCommentatorVOComponents(), (TArray<UQPlayVoiceLinesComponent*>{voice, other}));
    EXPECT_EQ(first->m_commentatorComponent->GetRadiomen(), (TArray<UQPlayVoiceLinesComponent*>{voice, other}));
    EXPECT_EQ(second->m_commentatorComponent->GetRadiomen(), (TArray<UQPlayVoiceLinesComponent*>{voice, other}));
    // Null is ignored and does not become an entry.
    state->RegisterCommentator(nullptr);
    EXPECT_EQ(state->GetCommentatorVOComponents().Num(), 2);
    ServerWorld()->OwningGameInstance = nullptr;
}

TEST_F(QGameStateRegistriesTest, TheCollisionDebugDisplayReachesTheClientOnceASecond)
{
    StartServer(1);
    AQGameReplicationInfo* state = State();
    APlayerController* controller = ServerControllerOf(0);
    ASSERT_NE(controller, nullptr);
    // The display gathers what is near the player's pawn, so the distances below count from x =
    // 1000: 300 and 400 units for the first two components, 2000 for the third.
    APawn* pawn = ServerWorld()->SpawnActor<ADefaultPawn>(ADefaultPawn::StaticClass(), FVector(1000, 0, 0), FRotator::ZeroRotator);
    ASSERT_EQ(pawn->GetActorLocation(), FVector(1000, 0, 0));
    controller->Possess(pawn);
    UQAIBlockingComponent* near = AddBlocker(ServerWorld(), FVector(1300, 0, 0), FVector(20, 30, 40));
    UQAIBlockingComponent* off = AddBlocker(ServerWorld(), FVector(1000, 400, 0), FVector(10, 10, 10));
    // Deactivating moves the component's circles to the inactive list, but its box stays in the
    // display.
    off->DeactivateBlocking();
    AddBlocker(ServerWorld(), FVector(3000, 0, 0), FVector(10, 10, 10));  // beyond 500 units

    // off by default: nothing gathered
    AdvanceSeconds(1.5f);
    // The wait was longer than the refresh interval, so the empty list is due to the switch and
    // not to the timer.
    EXPECT_TRUE(state->m_debugBlockingcomponents.IsEmpty());

    // the console command switches the display and says so
    FDebugDrawRecorder::SetRecordingEnabled(true);
    // typed on the player's own machine
    AQPlayerController* command = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(command, nullptr);
    command->TogglePawnKDTreeDebug();
    // The flag is static, so the server's and the client's game state in this process share one
    // value.
    EXPECT_TRUE(AQGameReplicationInfo::s_isKDTreeDebugEnabled);
    AdvanceSeconds(0.1f);  // more than a second since the last refresh (none): the first frame gathers
    EXPECT_EQ(m_log.Count("Pawn KD tree debug vis enabled"), 1);  // in the player's console
    ASSERT_EQ(state->m_debugBlockingcomponents.Num(), 2);
    TArray<FBox> expectedBoxes = {AQGameReplicationInfo::GetBlockingComponentBox(*near), AQGameReplicationInfo::GetBlockingComponentBox(*off)};
    // The boxes may come in either order, so each is looked up instead of being compared by index.
    for (const FBox& box : expectedBoxes) EXPECT_NE(state->m_debugBlockingcomponents.IndexOfByKey(box), INDEX_NONE);
    // 40 x 60: two circles of radius 20 along y, raised by half the height; a cube's two share its centre
    ASSERT_EQ(state->m_debugActiveColPoints.Num(), 2);
    // The extents are (20, 30, 40). The radius is the smaller horizontal one, 20, the centres sit
    // 30 - 20 = 10 to either side along y, and the height is 40 / 2 = 20.
    EXPECT_EQ(state->m_debugActiveColPoints[0].m_location, FVector(1300, -10, 20));
    EXPECT_EQ(state->m_debugActiveColPoints[1].m_location, FVector(1300, 10, 20));
    EXPECT_FLOAT_EQ(state->m_debugActiveColPoints[0].m_radius, 20.0f);
    ASSERT_EQ(state->m_debugInActiveColPoints.Num(), 2);
    // With extents of 10 the offset is 10 - 10 = 0, so both points fall on the centre, raised by
    // 10 / 2 = 5.
    EXPECT_EQ(state->m_debugInActiveColPoints[0].m_location, FVector(1000, 400, 5));

    // the lists replicate; the client draws them too
    AQGameReplicationInfo* client = ClientGameState(0);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->m_debugBlockingcomponents.Num(), 2);
    EXPECT_EQ(client->m_debugActiveColPoints, state->m_debugActiveColPoints);
    EXPECT_EQ(client->m_debugInActiveColPoints, state->m_debugInActiveColPoints);
    // one-frame shapes are gone once the frame ends: draw outside a frame to read them
    FDebugDrawRecorder* clientDrawings = FDebugDrawRecorder::Get(ClientWorld(0));
    ASSERT_NE(clientDrawings, nullptr);
    // Clearing first means that the counts below come from the one explicit draw.
    clientDrawings->Clear();
    client->DrawCollisionDebug();
    EXPECT_EQ(clientDrawings->Num(EDebugDrawShape::Box), 2);
    // Two active and two inactive points give four spheres.
    EXPECT_EQ(clientDrawings->Num(EDebugDrawShape::Sphere), 4);
    for (const FDebugDrawItem* sphere : clientDrawings->GetItems(EDebugDrawShape::Sphere)) EXPECT_EQ(sphere->Segments, 20);

    // not refreshed again within the second
    off->ActivateBlocking();
    // The last gathering was at most 0.1 seconds before this wait, so about 0.7 have passed and
    // the old lists must still stand. The next 0.6 go past the second.
    AdvanceSeconds(0.6f);
    EXPECT_EQ(state->m_debugInActiveColPoints.Num(), 2);
    AdvanceSeconds(0.6f);
    EXPECT_TRUE(state->m_debugInActiveColPoints.IsEmpty());
    // The reactivated component's two points have joined the other two.
    EXPECT_EQ(state->m_debugActiveColPoints.Num(), 4);

    command->TogglePawnKDTreeDebug();
    EXPECT_FALSE(AQGameReplicationInfo::s_isKDTreeDebugEnabled);
    EXPECT_EQ(m_log.Count("Pawn KD tree debug vis disabled"), 1);
}

TEST_F(QGameStateRegistriesTest, TheCaptureReportGoesToThePlayerWhoAskedForIt)
{
    StartServer(2);
    AQGameReplicationInfo* state = State();
    AQPlayerController* asker = Cast<AQPlayerController>(ServerControllerOf(0));
    AQPlayerController* second = Cast<AQPlayerController>(ServerControllerOf(1));
    ASSERT_NE(asker, nullptr);
    ASSERT_NE(second, nullptr);
    // The first request takes the place, which holds one player at a time.
    state->SetPlayerRequestingServerProfile(asker);
    {
        FLogCapture log;
        state->SetPlayerRequestingServerProfile(second);
        // The warning names the player who holds the place, not the one who was refused.
        EXPECT_TRUE(log.Contains(FString::Printf("Server profile was already requested by a player (%s)", *asker->GetName()), "LogQTeamGame",
                                 ELogVerbosity::Warning));
    }
    EXPECT_EQ(state->GetPlayerRequestingServerProfile(), asker);
    state->OnEZProfileStarted();
    // Clearing the log leaves just the messages sent from here on for the count below.
    m_log.Clear();
    state->OnEZProfileFinished("Uploaded capture to http://example/1");
    // The place is free as soon as the capture finishes, before the message has reached the
    // client.
    EXPECT_EQ(state->GetPlayerRequestingServerProfile(), nullptr);
    TickFrames(3);
    // Two clients are connected, so a count of one also shows that the other player was not told.
    EXPECT_EQ(m_log.Count("Server profile: Uploaded capture to http://example/1", "LogQPlayerController", ELogVerbosity::Display), 1);

    // the place is free again; a requester who left frees it too
    state->SetPlayerRequestingServerProfile(second);
    EXPECT_EQ(state->GetPlayerRequestingServerProfile(), second);
    // Nobody withdraws the request: the leaving controller alone has to empty the place.
    DisconnectClient(1);
    TickFrames(3);
    EXPECT_EQ(state->GetPlayerRequestingServerProfile(), nullptr);
    state->SetPlayerRequestingServerProfile(asker);
    EXPECT_EQ(state->GetPlayerRequestingServerProfile(), asker);
}

TEST_F(QGameStateRegistriesTest, StatisticsReadTheAIWorldsCapacityAndThePhysicsSubsteps)
{
    // Each game mode gets a server of its own, so the flag is read once without an AI world and
    // once with a full one.
    for (UClass* gameMode : {AQTestGameInfo::StaticClass(), AQFullAIWorldGameInfo::StaticClass()})
    {
        SCOPED_TRACE(*gameMode->GetName());
        m_gameModeClass = gameMode;
        StartServer(0);
        const bool bFull = gameMode == AQFullAIWorldGameInfo::StaticClass();
        // The plain test mode has no AI world at all, and the statistics must then report false
        // instead of failing.
        ASSERT_EQ(AQAIWorld::GetInstance(ServerWorld()) != nullptr, bFull);
        FPhysScene* scene = ServerWorld()->GetPhysicsScene();
        ASSERT_NE(scene, nullptr);
        scene->SetMaxSubsteps(8);
        // Three and a half substeps stay below the limit of 8, so nothing is cut off and at least
        // the three whole ones must be counted.
        scene->Tick(scene->GetSubstepDeltaTime() * 3.5f);
        AQGameReplicationInfo* state = State();
        // Naming the class in the call bypasses the virtual override and runs the real update.
        state->AQGameReplicationInfo::UpdateServerStatistics();  // the test game state only counts its updates
        EXPECT_EQ(state->m_numPhysSubsteps, scene->GetNumSubstepsOfLastTick());
        EXPECT_GE(state->m_numPhysSubsteps, 3);
        EXPECT_EQ(state->m_serverIsAnySpawnPriorityGroupAtCapacity, bFull);
        // The fixture is taken down and set up again by hand between the passes. After the last
        // pass this leaves a fresh fixture for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}
