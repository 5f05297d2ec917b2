/*
 * Takes a game world through spawning, play, ticks, destruction and garbage collection, and checks
 * what its actors, components, level and controllers report. The recording classes write the name
 * of each hook into one shared list, which tests compare as a whole sequence or count by name.
 * SetUp empties that list and creates a new world; tests that measure a later step reset the list
 * again first. The world has not begun play when a test starts, so a test calls BeginPlay itself
 * where it matters.
 */
#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/Controller.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

#include <gtest/gtest.h>

namespace
{
// A function-local static, created on first use and shared by the recording classes and the tests.
// It outlives each test, so it has to be emptied by hand.
TArray<FString>& Events()
{
    static TArray<FString> events;
    return events;
}

class URecordingComponent : public UActorComponent
{
    DECLARE_CLASS(URecordingComponent, UActorComponent)
public:
    explicit URecordingComponent(const FObjectInitializer& init) : Super(init)
    {
        // Both are opt-ins: without the first the component gets no InitializeComponent call, and
        // without the second it has no tick to enable.
        bWantsInitializeComponent = true;
        PrimaryComponentTick.bCanEverTick = true;
    }
    void OnRegister() override { Super::OnRegister(); Events().Add("Component.OnRegister"); }
    void InitializeComponent() override { Super::InitializeComponent(); Events().Add("Component.InitializeComponent"); }
    void BeginPlay() override { Super::BeginPlay(); Events().Add("Component.BeginPlay"); }
    void EndPlay(EEndPlayReason::Type reason) override { Super::EndPlay(reason); Events().Add("Component.EndPlay"); }
    void OnUnregister() override { Super::OnUnregister(); Events().Add("Component.OnUnregister"); }
    void TickComponent(float dt, ELevelTick type, FActorComponentTickFunction* fn) override { Events().Add("Component.Tick"); }
};

// Logs its hooks in the order they run. Where the parent passes a hook on to the components, the
// position of the log line relative to the Super call decides the order in the list.
class ARecordingActor : public AActor
{
    DECLARE_CLASS(ARecordingActor, AActor)
public:
    explicit ARecordingActor(const FObjectInitializer& init) : Super(init)
    {
        // An actor's location is that of its root component, so the location checks below depend
        // on this one.
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        m_recorder = CreateDefaultSubobject<URecordingComponent>("Recorder");
        PrimaryActorTick.bCanEverTick = true;
    }
    void PostActorCreated() override { Events().Add("PostActorCreated"); }
    void OnConstruction(const FTransform&) override { Events().Add("OnConstruction"); }
    void PreInitializeComponents() override { Super::PreInitializeComponents(); Events().Add("PreInitializeComponents"); }
    void PostInitializeComponents() override { Super::PostInitializeComponents(); Events().Add("PostInitializeComponents"); }
    // Logged before Super, because the parent's BeginPlay starts the components. With the calls
    // swapped, "Component.BeginPlay" would come first and the expected order would fail. EndPlay
    // is written this way for the same reason.
    void BeginPlay() override { Events().Add("BeginPlay"); Super::BeginPlay(); }
    void Tick(float dt) override { Super::Tick(dt); Events().Add("Tick"); }
    void EndPlay(EEndPlayReason::Type reason) override { Events().Add("EndPlay"); Super::EndPlay(reason); }
    void Destroyed() override { Events().Add("Destroyed"); Super::Destroyed(); }
    URecordingComponent* m_recorder = nullptr;
};
}

namespace
{
class UQuietComponent : public URecordingComponent
{
    DECLARE_CLASS(UQuietComponent, URecordingComponent)
public:
    // The parent constructor leaves bCanEverTick on, so the tick is only off at the start and can
    // be enabled later.
    explicit UQuietComponent(const FObjectInitializer& init) : Super(init) { PrimaryComponentTick.bStartWithTickEnabled = false; }
};
}

IMPLEMENT_CLASS(URecordingComponent, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UQuietComponent, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ARecordingActor, "/Script/EngineTests", CLASS_None)

class WorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Events().Reset();
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/WorldTest");
    }
    void TearDown() override
    {
        // The world is torn down before the collection, so that its objects are no longer in use
        // when the collector looks for garbage.
        m_world->DestroyWorld();
        CollectGarbage();
    }
    UWorld* m_world = nullptr;
};

TEST_F(WorldTest, SpawnAndDestroyRunHooksInEngineOrder)
{
    // Play has to be running already, or the spawn would stop short of the two BeginPlay events
    // expected below.
    m_world->BeginPlay();
    const FVector at(100.0f, 0.0f, 50.0f);
    ARecordingActor* actor = m_world->SpawnActor<ARecordingActor>(nullptr, at, FRotator::ZeroRotator);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetActorLocation(), at);
    EXPECT_EQ(actor->GetWorld(), m_world);
    EXPECT_TRUE(actor->HasActorBegunPlay());
    // The whole list is compared, so an extra or repeated hook fails the test just as a missing
    // one does.
    const TArray<FString> spawnOrder{"Component.OnRegister", "PostActorCreated", "OnConstruction", "PreInitializeComponents",
                                     "Component.InitializeComponent", "PostInitializeComponents", "BeginPlay", "Component.BeginPlay"};
    EXPECT_EQ(Events(), spawnOrder);

    Events().Reset();
    EXPECT_TRUE(actor->Destroy());
    const TArray<FString> destroyOrder{"Destroyed", "EndPlay", "Component.EndPlay", "Component.OnUnregister"};
    EXPECT_EQ(Events(), destroyOrder);
    // Destroy only marks the actor. Its memory stays until a collection, and none runs in this
    // test body, so the pointer can still be used here.
    EXPECT_TRUE(actor->IsPendingKill());
    EXPECT_TRUE(actor->Destroy());  // twice is harmless
    TArray<AActor*> actors;
    m_world->GetAllActors(actors);
    EXPECT_FALSE(actors.Contains(actor));
}

TEST_F(WorldTest, ActorsSpawnedBeforePlayBeginWhenPlayBegins)
{
    ARecordingActor* actor = m_world->SpawnActor<ARecordingActor>();
    EXPECT_FALSE(actor->HasActorBegunPlay());
    // Contains compares whole entries, so "Component.BeginPlay" would not count as "BeginPlay".
    EXPECT_FALSE(Events().Contains("BeginPlay"));
    m_world->BeginPlay();
    EXPECT_TRUE(actor->HasActorBegunPlay());
    EXPECT_EQ(Events().Last(), "Component.BeginPlay");
}

TEST_F(WorldTest, DeferredSpawnFinishesLater)
{
    m_world->BeginPlay();
    FTransform transform(FVector(1.0f, 2.0f, 3.0f));
    ARecordingActor* actor = m_world->SpawnActorDeferred<ARecordingActor>(ARecordingActor::StaticClass(), transform);
    ASSERT_NE(actor, nullptr);
    // The actor exists but its construction has not run. This is the gap in which a caller can set
    // fields before finishing the spawn.
    EXPECT_FALSE(Events().Contains("OnConstruction"));
    // The transform given here replaces the earlier one: the actor ends up at (5, 5, 5), not (1,
    // 2, 3).
    actor->FinishSpawning(FTransform(FVector(5.0f, 5.0f, 5.0f)));
    EXPECT_TRUE(Events().Contains("BeginPlay"));
    EXPECT_EQ(actor->GetActorLocation(), FVector(5.0f, 5.0f, 5.0f));
}

TEST_F(WorldTest, SpawnRefusesBadClasses)
{
    // The cast gives the null a pointer type, which settles the overload. No class at all and a
    // class that is not an actor are both answered with null.
    EXPECT_EQ(m_world->SpawnActor(nullptr, static_cast<const FVector*>(nullptr)), nullptr);
    EXPECT_EQ(m_world->SpawnActor(UActorComponent::StaticClass(), static_cast<const FVector*>(nullptr)), nullptr);
}

TEST_F(WorldTest, OwnerChainAndLoopRefused)
{
    AActor* a = m_world->SpawnActor<AActor>();
    AActor* b = m_world->SpawnActor<AActor>();
    b->SetOwner(a);
    EXPECT_TRUE(b->IsOwnedBy(a));
    // b already belongs to a, so the call is refused and a keeps the null owner it had.
    a->SetOwner(b);  // would loop
    EXPECT_EQ(a->GetOwner(), nullptr);
    // Destroying an owner also clears the link in what it owned, so b is not left pointing at a
    // destroyed actor.
    a->Destroy();
    EXPECT_EQ(b->GetOwner(), nullptr);
}

TEST_F(WorldTest, TheInstigatorControllerIsTheInstigatorPawnsController)
{
    m_world->BeginPlay();
    AActor* shot = m_world->SpawnActor<AActor>();
    EXPECT_EQ(shot->GetInstigatorController(), nullptr) << "no instigator";
    APawn* pawn = m_world->SpawnActor<APawn>();
    shot->SetInstigator(pawn);
    EXPECT_EQ(shot->GetInstigatorController(), nullptr) << "an instigator nobody controls";
    AController* controller = m_world->SpawnActor<AController>();
    controller->Possess(pawn);
    ASSERT_EQ(pawn->GetController(), controller);
    // Nothing was set on the shot since its instigator, yet the answer changed: it is looked up
    // through the pawn on each call, and so it goes back to null after UnPossess.
    EXPECT_EQ(shot->GetInstigatorController(), controller);
    controller->UnPossess();
    EXPECT_EQ(shot->GetInstigatorController(), nullptr);
}

TEST_F(WorldTest, FallingBelowKillHeightDestroysUnlessSwitchedOff)
{
    m_world->BeginPlay();
    // Both actors are spawned at -2000, already below this height, so one tick is enough and
    // nothing has to fall.
    m_world->GetWorldSettings()->KillZ = -1000.0f;
    ARecordingActor* falls = m_world->SpawnActor<ARecordingActor>(nullptr, FVector(0, 0, -2000), FRotator::ZeroRotator);
    ARecordingActor* kept = m_world->SpawnActor<ARecordingActor>(nullptr, FVector(0, 0, -2000), FRotator::ZeroRotator);
    // The only difference between the two actors, so it alone explains why this one survives.
    kept->m_destroyWhenOutOfWorld = false;
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_TRUE(falls->IsPendingKill());
    EXPECT_FALSE(kept->IsPendingKill());
}

TEST_F(WorldTest, LifeSpanDestroysAfterItsTime)
{
    m_world->BeginPlay();
    ARecordingActor* actor = m_world->SpawnActor<ARecordingActor>();
    actor->SetLifeSpan(0.5f);
    // Four ticks make 0.4 s, below the 0.5 s limit. The next one brings the total to 0.55, clearly
    // past the limit, so rounding in the sums does not matter.
    for (int i = 0; i < 4; ++i) m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_FALSE(actor->IsPendingKill());
    m_world->Tick(LEVELTICK_All, 0.15f);
    EXPECT_TRUE(actor->IsPendingKill());
}

TEST_F(WorldTest, AComponentThatDoesNotStartWithItsTickEnabledTicksOnlyOnceSwitchedOn)
{
    m_world->BeginPlay();
    AActor* actor = m_world->SpawnActor<AActor>();
    ASSERT_NE(actor, nullptr);
    // Created after the actor was spawned, so it must be registered by hand before the world can
    // tick it.
    UQuietComponent* quiet = NewObject<UQuietComponent>(actor, FName("Quiet"));
    quiet->RegisterComponent();
    UQuietComponent* early = NewObject<UQuietComponent>(actor, FName("Early"));
    early->SetComponentTickEnabled(true);  // switched on before its registration: kept on
    early->RegisterComponent();
    // The owner is a plain AActor that logs nothing, so the count comes from the two components
    // alone.
    const auto ticks = [] { return Events().FilterByPredicate([](const FString& e) { return e == "Component.Tick"; }).Num(); };
    Events().Reset();
    m_world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(ticks(), 1) << "only the component switched on before registration ticks";
    EXPECT_FALSE(quiet->IsComponentTickEnabled());

    quiet->SetComponentTickEnabled(true);
    Events().Reset();
    m_world->Tick(LEVELTICK_All, 0.1f);
    // One tick from each component; the list was reset, so the earlier tick is not included.
    EXPECT_EQ(ticks(), 2);
}

// A destroyed actor empties its own slot of the level, also after the list was compacted or
// reordered by hand; the others keep theirs and still tick.
TEST_F(WorldTest, DestroyingEmptiesTheActorsOwnSlotOfTheLevel)
{
    ULevel* level = m_world->PersistentLevel;
    // Positions are taken relative to this count, so the test holds whatever actors a new world
    // already has.
    const int32 before = level->Actors.Num();
    ASSERT_FALSE(level->Actors.Contains(nullptr));
    TArray<ARecordingActor*> actors;
    // Spawning appends to the list, so actors[i] starts at slot before + i.
    for (int32 i = 0; i < 8; ++i) actors.Add(m_world->SpawnActor<ARecordingActor>());
    auto slotOf = [&](AActor* actor) { return level->Actors.Find(actor); };

    EXPECT_TRUE(actors[2]->Destroy());
    // The slot is set to null, not removed, so the length stays the same and later actors keep
    // their index.
    EXPECT_EQ(level->Actors[before + 2], nullptr);
    EXPECT_EQ(level->Actors.Num(), before + 8);
    // Takes out the null and moves the rest down by one: actors[3] goes from before + 3 to before
    // + 2.
    level->CompactActors();
    EXPECT_EQ(slotOf(actors[3]), before + 2);
    EXPECT_TRUE(actors[5]->Destroy());
    EXPECT_EQ(slotOf(actors[5]), INDEX_NONE);
    // Moved down once by the compaction, from before + 6. Destroying actors[5] left a hole at
    // before + 4 and shifted nothing.
    EXPECT_EQ(slotOf(actors[6]), before + 5);
    level->Actors.Swap(before + 5, before + 6);  // moved without the level knowing
    // The swap put actors[7] at before + 5 and actors[6] at before + 6. An index remembered from
    // before the swap would empty the slot of actors[6], so the slot must be checked against the
    // actor before it is cleared.
    EXPECT_TRUE(actors[7]->Destroy());
    EXPECT_EQ(slotOf(actors[7]), INDEX_NONE);
    EXPECT_EQ(slotOf(actors[6]), before + 6);
    // The holes of actors[5] and actors[7]; that of actors[2] went with the compaction.
    EXPECT_EQ(level->Actors.FilterByPredicate([](AActor* actor) { return actor == nullptr; }).Num(), 2);

    m_world->BeginPlay();
    Events().Reset();
    m_world->Tick(LEVELTICK_All, 0.1f);
    // Eight were spawned and 2, 5 and 7 destroyed, which leaves five, each with one actor tick and
    // one component tick.
    EXPECT_EQ(Events().FilterByPredicate([](const FString& e) { return e == "Tick"; }).Num(), 5);
    EXPECT_EQ(Events().FilterByPredicate([](const FString& e) { return e == "Component.Tick"; }).Num(), 5);
}

// A component's owner is the actor among its outers as they are now: renamed into another actor, into
// a component of another actor, or out of any actor, it answers by where it is.
TEST_F(WorldTest, AComponentsOwnerFollowsItsOuters)
{
    AActor* first = m_world->SpawnActor<AActor>();
    AActor* second = m_world->SpawnActor<AActor>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    URecordingComponent* direct = NewObject<URecordingComponent>(first, FName("Direct"));
    URecordingComponent* holder = NewObject<URecordingComponent>(first, FName("Holder"));
    // Its direct outer is a component, so finding the owner takes two steps up: holder, then the
    // actor.
    URecordingComponent* nested = NewObject<URecordingComponent>(holder, FName("Nested"));
    EXPECT_EQ(direct->GetOwner(), first);
    EXPECT_EQ(nested->GetOwner(), first);

    ASSERT_TRUE(direct->Rename(nullptr, second));
    EXPECT_EQ(direct->GetOwner(), second);
    // the nested one moves with its outer, though it was not renamed itself
    ASSERT_TRUE(holder->Rename(nullptr, second));
    EXPECT_EQ(nested->GetOwner(), second);
    EXPECT_EQ(holder->GetOwner(), second);
    // a new name under the same outer keeps the owner
    ASSERT_TRUE(direct->Rename("DirectRenamed"));
    EXPECT_EQ(direct->GetOwner(), second);
    // The package is not an actor, so the search upwards from holder, and from nested inside it,
    // ends with nothing. direct sits beside them under second and is not affected.
    ASSERT_TRUE(holder->Rename(nullptr, GetTransientPackage()));
    EXPECT_EQ(holder->GetOwner(), nullptr);
    EXPECT_EQ(nested->GetOwner(), nullptr);
    EXPECT_EQ(direct->GetOwner(), second);
}

// The world's player controllers are its controllers that are players, in the order they came, through
// spawns, destruction and the collector clearing the destroyed.
TEST_F(WorldTest, PlayerControllersAreThePlayersAmongTheControllersInOrder)
{
    m_world->BeginPlay();
    // Players and other controllers are spawned in turns, so a filtered list has entries to skip
    // while it keeps the order.
    AController* firstAI = m_world->SpawnActor<AController>();
    APlayerController* firstPlayer = m_world->SpawnActor<APlayerController>();
    AController* secondAI = m_world->SpawnActor<AController>();
    APlayerController* secondPlayer = m_world->SpawnActor<APlayerController>();
    APlayerController* thirdPlayer = m_world->SpawnActor<APlayerController>();
    // Two plain controllers and three players; the exact count also shows that the world had none
    // of its own.
    ASSERT_EQ(m_world->GetControllers().Num(), 5);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(m_world->GetPlayerControllers(), (TArray<APlayerController*>{firstPlayer, secondPlayer, thirdPlayer}));
    EXPECT_EQ(m_world->GetFirstPlayerController(), firstPlayer);
    EXPECT_EQ(m_world->GetNumPlayerControllers(), 3);

    firstAI->Destroy();
    secondPlayer->Destroy();
    // No collection has run yet: a destroyed player leaves the list at Destroy and not only when
    // its memory is freed.
    EXPECT_EQ(m_world->GetPlayerControllers(), (TArray<APlayerController*>{firstPlayer, thirdPlayer}));
    firstPlayer->Destroy();
    // The collector now clears the destroyed controllers, and the one player left must still be
    // found and become the first.
    CollectGarbage();
    EXPECT_EQ(m_world->GetPlayerControllers(), (TArray<APlayerController*>{thirdPlayer}));
    EXPECT_EQ(m_world->GetFirstPlayerController(), thirdPlayer);
    // With the last player gone, the first one must read as null and not as the player it was
    // before.
    thirdPlayer->Destroy();
    secondAI->Destroy();
    CollectGarbage();
    EXPECT_TRUE(m_world->GetPlayerControllers().IsEmpty());
    EXPECT_EQ(m_world->GetFirstPlayerController(), nullptr);
    EXPECT_EQ(m_world->GetNumPlayerControllers(), 0);
}
