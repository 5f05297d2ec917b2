// The reset gameplay component in a co-op game: the root waits for the players to leave or for the
// hard timeout, children pass their use up and reset first, strategies switch at run time, and a
// component that was unregistered or skipped can be used again.
#include "Components/QResetGameplayComponent.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"
#include "Pawn/Component/QHealthComponent.h"

// An actor with a scene root and one reset component.
class AQResetTestActor : public AActor
{
    DECLARE_CLASS(AQResetTestActor, AActor)

public:
    // The scene root gives the actor a transform. SpawnActor's location, SetActorLocation and
    // AttachToActor all work through the root component, so the distance and attachment tests
    // depend on it.
    explicit AQResetTestActor(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        m_reset = CreateDefaultSubobject<UQResetGameplayComponent>("ResetGameplay");
    }
    UQResetGameplayComponent* m_reset = nullptr;
};
IMPLEMENT_CLASS(AQResetTestActor, "/Script/RKGameTests", CLASS_None)

// Writes its label into a shared list on every reset it hears of.
class UQResetTestListener : public UObject
{
    DECLARE_CLASS(UQResetTestListener, UObject)

public:
    using Super::Super;
    // A listener without a list stays silent. Each broadcast adds one entry, so a component that
    // resets twice shows its label twice.
    void OnReset() { if (m_out) m_out->Add(m_label); }
    FString m_label;
    // This is a raw pointer the listener does not own. The list has to outlive any broadcast that
    // can still reach this listener, whether it is the fixture's member or a local in a test.
    TArray<FString>* m_out = nullptr;
};
IMPLEMENT_CLASS(UQResetTestListener, "/Script/RKGameTests", CLASS_None)

namespace
{
// Far beyond the 2048 units at which a player still counts as present, so a pawn put here is
// absent for an actor at the origin.
constexpr float FarAway = 100000.0f;
}

class QResetGameplayComponentTest : public FProgressionNetTest
{
protected:
    // Spawns in the server's world and subscribes before returning, so no reset can come before
    // the listener. The component keeps its default settings; a test that needs others changes
    // them before it reports a use.
    AQResetTestActor* SpawnResettable(const char* label, const FVector& location = FVector::ZeroVector)
    {
        FActorSpawnParameters params;
        // Several tests spawn more than one actor at the same place, or one where a pawn may
        // stand, so a collision at the spawn point must not make SpawnActor return null.
        params.bNoFail = true;
        AQResetTestActor* actor = ServerWorld()->SpawnActor<AQResetTestActor>(AQResetTestActor::StaticClass(), location, FRotator::ZeroRotator, params);
        Listen(actor->m_reset, label, &m_resets);
        return actor;
    }
    // Takes the list as a parameter, so a test can keep the broadcasts of a client's component or
    // of one without a world apart from m_resets.
    void Listen(UQResetGameplayComponent* component, const char* label, TArray<FString>* out)
    {
        UQResetTestListener* listener = NewObject<UQResetTestListener>(component);
        listener->m_label = label;
        listener->m_out = out;
        component->OnResetRequested.AddDynamic(listener, &UQResetTestListener::OnReset);
    }
    // Looks the pawn up on the server at each call, not on the client. PlacePlayer uses the result
    // directly, so the client must have joined through StartServer and have its pawn by then.
    AQPawnPlayer* PlayerPawn(int32 client) const { return ServerPlayer(client)->GetQPawnPlayer(); }
    // The pawn stays where it is put: no falling.
    void PlacePlayer(int32 client, const FVector& location)
    {
        AQPawnPlayer* pawn = PlayerPawn(client);
        // With gravity on, the pawn would drop during the long waits and its distance to the actor
        // would change without the test moving it.
        if (ACharacter* character = Cast<ACharacter>(pawn)) character->GetCharacterMovement()->SetMovementMode(MOVE_None);
        pawn->SetActorLocation(location);
    }
    // Counts exact label matches, so tests that spawn several actors need a different label for
    // each one.
    int32 Resets(const char* label) const { return m_resets.FilterByPredicate([&](const FString& s) { return s == label; }).Num(); }

    TArray<FString> m_resets;  // labels in the order their components broadcast
};

TEST_F(QResetGameplayComponentTest, AUsedContainerResetsOneEmptyDurationAfterTheLastLivingPlayerLeft)
{
    // One client joins, so one player pawn can hold the container in use. The whole test takes
    // about 195 seconds after the report, below the 300 of the hard timeout, so the single reset
    // at the end can only come from the empty duration.
    StartServer(1);
    ASSERT_NE(PlayerPawn(0), nullptr);
    AQResetTestActor* container = SpawnResettable("container");
    PlacePlayer(0, FVector(100.0f, 0.0f, 0.0f));
    container->m_reset->OnNeedsResetting();
    container->m_reset->OnNeedsResetting();  // a second report changes nothing
    EXPECT_TRUE(container->m_reset->NeedsReset());
    EXPECT_TRUE(container->m_reset->IsComponentTickEnabled());

    // Longer than the 60 second empty duration: if the timer ran in spite of the player 100 units
    // away, the reset would already have happened.
    AdvanceSeconds(100.0f);
    EXPECT_EQ(Resets("container"), 0);
    EXPECT_FALSE(container->m_reset->IsEmptyTimerActive());

    // leaves: the duration counts from the first check that finds no one
    PlacePlayer(0, FVector(FarAway, 0.0f, 0.0f));
    // Presence is checked once a second by default, so 1.5 seconds are sure to contain a check.
    AdvanceSeconds(1.5f);
    ASSERT_TRUE(container->m_reset->IsEmptyTimerActive());
    // The timer starts at the first check after the player left, at most one second later. After
    // 1.5 seconds between 0.5 and 1.5 of the 60 are gone, which leaves 58.5 to 59.5; the bounds
    // add a little room for the frame step.
    const float remaining = ServerWorld()->GetTimerManager().GetTimerRemaining(container->m_reset->GetEmptyTimerHandle());
    EXPECT_GT(remaining, 58.4f);
    EXPECT_LE(remaining, 60.0f);

    // comes back before it ran out: cancelled; leaves again: the full duration once more
    AdvanceSeconds(30.0f);
    // About 31.5 of the 60 seconds have passed, so the timer is still pending when the player
    // returns, and the next check has to clear it.
    PlacePlayer(0, FVector(10.0f, 0.0f, 0.0f));
    AdvanceSeconds(1.5f);
    EXPECT_FALSE(container->m_reset->IsEmptyTimerActive());
    PlacePlayer(0, FVector(FarAway, 0.0f, 0.0f));
    // Had the first countdown only been paused, its remaining half minute would run out within
    // this wait. A fresh one cannot end before 60 seconds, so 59.5 must show no reset.
    AdvanceSeconds(59.5f);
    EXPECT_EQ(Resets("container"), 0);
    // Now 61.5 seconds since the player left. The latest possible end is one second until the
    // check plus 60, so the reset must have come.
    AdvanceSeconds(2.0f);
    EXPECT_EQ(Resets("container"), 1);
    EXPECT_FALSE(container->m_reset->NeedsReset());
    EXPECT_FALSE(container->m_reset->IsComponentTickEnabled());
    // The reset also has to remove the hard timeout armed by the report, or it would fire later on
    // a container nobody has used since.
    EXPECT_FALSE(ServerWorld()->GetTimerManager().TimerExists(container->m_reset->GetForceResetTimerHandle()));
}

TEST_F(QResetGameplayComponentTest, TheForcedResetFiresAtItsTimeoutEvenWithAPlayerBesideTheActor)
{
    StartServer(1);
    AQResetTestActor* forced = SpawnResettable("forced");
    AQResetTestActor* never = SpawnResettable("never");
    // A timeout of zero means no forced reset at all, not an immediate one. It is set before the
    // use is reported, so the timer is never armed with the default.
    never->m_reset->m_forceResetTimeout = 0.0f;
    // 50 units from both actors, well inside the radius, so the empty duration cannot start and
    // the hard timeout is the one thing left that could reset them.
    PlacePlayer(0, FVector(50.0f, 0.0f, 0.0f));
    forced->m_reset->OnNeedsResetting();
    never->m_reset->OnNeedsResetting();
    // The default timeout is 300 seconds from the report: nothing at 299, one reset by 300.5.
    AdvanceSeconds(299.0f);
    EXPECT_EQ(Resets("forced"), 0);
    AdvanceSeconds(1.5f);
    EXPECT_EQ(Resets("forced"), 1);
    // Another whole timeout passes without a second broadcast, because the timer runs once for
    // each use and does not loop. The other actor has by now waited about 700 seconds and is still
    // marked as used.
    AdvanceSeconds(400.0f);
    EXPECT_EQ(Resets("forced"), 1);
    EXPECT_EQ(Resets("never"), 0);
    EXPECT_TRUE(never->m_reset->NeedsReset());
}

TEST_F(QResetGameplayComponentTest, OnlyALivingPlayerWithinTheRadiusKeepsTheActorUsed)
{
    StartServer(1);
    const struct
    {
        // Also serves as the actor's label and as the trace text that names the case when an
        // expectation fails.
        const char* name;
        float distance, health;
        bool keeps;
    } cases[] = {
        {"exactly at the radius", 2048.0f, 100.0f, true},
        {"just outside", 2049.0f, 100.0f, false},
        {"dead beside it", 10.0f, 0.0f, false},
        {"barely alive beside it", 10.0f, 0.5f, true},
    };
    // One pawn serves all the cases, so both its place and its health are set afresh each time.
    // Without that, the zero health of the third case would carry over into the fourth.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AQResetTestActor* actor = SpawnResettable(c.name, FVector(0.0f, 0.0f, 5000.0f));
        // Actor and pawn share y and z, so their distance is exactly the x value: 2048 still
        // counts as inside, 2049 does not.
        PlacePlayer(0, FVector(c.distance, 0.0f, 5000.0f));
        PlayerPawn(0)->m_pawnHealth->SetHealth(c.health);
        actor->m_reset->OnNeedsResetting();
        AdvanceSeconds(1.5f);
        // After one check the empty timer shows the decision directly: it runs when no living
        // player was found in range. This spares each case the full 60 second wait.
        EXPECT_EQ(actor->m_reset->IsEmptyTimerActive(), !c.keeps);
        // Ends the use and its timers before the actor goes, so nothing from this case is pending
        // in the next.
        actor->m_reset->PerformReset();
        actor->Destroy();
    }
}

TEST_F(QResetGameplayComponentTest, WithNoPlayersAtAllTheFirstCheckStartsTheEmptyDuration)
{
    // No clients join, so there is no player to find. An empty player list has to count as
    // everyone having left.
    StartServer(0);
    AQResetTestActor* actor = SpawnResettable("alone");
    actor->m_reset->m_emptyDurationForReset = 10.0f;
    actor->m_reset->OnNeedsResetting();
    // The first check comes after about one second and starts the 10 second timer, so the reset is
    // due at about 11. The waits add up to 9.7 seconds, still too early, and then to 11.2, just
    // past it.
    AdvanceSeconds(1.2f);
    EXPECT_TRUE(actor->m_reset->IsEmptyTimerActive());
    AdvanceSeconds(8.5f);
    EXPECT_EQ(Resets("alone"), 0);
    AdvanceSeconds(1.5f);
    EXPECT_EQ(Resets("alone"), 1);

    // a duration of no length resets at the first check instead of waiting on a timer that never runs
    AQResetTestActor* instant = SpawnResettable("instant");
    instant->m_reset->m_emptyDurationForReset = 0.0f;
    instant->m_reset->OnNeedsResetting();
    AdvanceSeconds(1.2f);
    EXPECT_EQ(Resets("instant"), 1);
    EXPECT_FALSE(instant->m_reset->NeedsReset());
    EXPECT_FALSE(instant->m_reset->IsEmptyTimerActive());
}

// The chain is root, middle and two leaves. A use climbs from a leaf to the root, each level
// adding itself to its parent's list, and the reset comes back down through those same lists.
TEST_F(QResetGameplayComponentTest, ChildrenPassTheirUseUpAndResetBeforeTheirRoot)
{
    StartServer(0);
    AQResetTestActor* root = SpawnResettable("root");
    AQResetTestActor* middle = SpawnResettable("middle");
    AQResetTestActor* leafA = SpawnResettable("leafA");
    AQResetTestActor* leafB = SpawnResettable("leafB");
    // The parent component is found through actor attachment, so the actors must be attached
    // before the first use is reported.
    middle->AttachToActor(root, FAttachmentTransformRules::KeepWorldTransform);
    leafA->AttachToActor(middle, FAttachmentTransformRules::KeepWorldTransform);
    leafB->AttachToActor(middle, FAttachmentTransformRules::KeepWorldTransform);

    // Nothing has been reported yet, so these answers come from the attachment alone and not from
    // the child lists, which fill only with use.
    EXPECT_EQ(leafA->m_reset->GetParentResetComponent(), middle->m_reset);
    EXPECT_EQ(root->m_reset->GetParentResetComponent(), nullptr);
    // The static lookup takes an actor and climbs to the topmost reset component. A root gives its
    // own component and null gives null.
    EXPECT_EQ(UQResetGameplayComponent::GetRootResetComponent(leafA), root->m_reset);
    EXPECT_EQ(UQResetGameplayComponent::GetRootResetComponent(root), root->m_reset);
    EXPECT_EQ(UQResetGameplayComponent::GetRootResetComponent(nullptr), nullptr);

    leafA->m_reset->OnNeedsResetting();
    // A repeated report must not add the leaf twice: the middle ends up with two children, not
    // three, and the root with one, although both leaves passed their use through the middle.
    leafA->m_reset->OnNeedsResetting();
    leafB->m_reset->OnNeedsResetting();
    ASSERT_EQ(middle->m_reset->GetChildComponents().Num(), 2);
    EXPECT_EQ(root->m_reset->GetChildComponents().Num(), 1);
    EXPECT_TRUE(root->m_reset->NeedsReset());
    // Only the root watches for players. If the middle or a leaf ticked as well, it could reset on
    // its own, apart from the rest of the chain.
    EXPECT_TRUE(root->m_reset->IsComponentTickEnabled());
    EXPECT_FALSE(middle->m_reset->IsComponentTickEnabled());
    EXPECT_FALSE(leafA->m_reset->IsComponentTickEnabled());

    root->m_reset->PerformReset();
    // Children go first, in the order they registered, and each parent follows once its own
    // children are done: both leaves, then the middle, then the root.
    EXPECT_EQ(m_resets, (TArray<FString>{"leafA", "leafB", "middle", "root"}));
    for (AQResetTestActor* actor : {root, middle, leafA, leafB}) EXPECT_FALSE(actor->m_reset->NeedsReset());
    // The list must be empty after a reset, so that the next use registers each child afresh.
    EXPECT_TRUE(root->m_reset->GetChildComponents().IsEmpty());

    // a destroyed child leaves its parent's list; the parent's reset goes on without it
    leafA->m_reset->OnNeedsResetting();
    leafB->m_reset->OnNeedsResetting();
    // Destroying the leaf has to take it out of the middle's list at once, before the root's reset
    // walks that list.
    leafA->Destroy();
    ASSERT_EQ(middle->m_reset->GetChildComponents().Num(), 1);
    m_resets.Empty();
    root->m_reset->PerformReset();
    EXPECT_EQ(m_resets, (TArray<FString>{"leafB", "middle", "root"}));
}

TEST_F(QResetGameplayComponentTest, AChildOfAnotherStrategyIsReleasedByItsRootsResetAndCanBeUsedAgain)
{
    StartServer(0);
    AQResetTestActor* root = SpawnResettable("root");
    AQResetTestActor* scripted = SpawnResettable("scripted");
    scripted->AttachToActor(root, FAttachmentTransformRules::KeepWorldTransform);
    // The root keeps the default strategy, so the two differ. The child still reports its use
    // upwards, but the root's reset will not broadcast for it.
    scripted->m_reset->SetResetStrategy(QRST_Scripted);
    scripted->m_reset->OnNeedsResetting();
    root->m_reset->PerformReset();
    EXPECT_EQ(m_resets, (TArray<FString>{"root"}));
    EXPECT_TRUE(root->m_reset->GetChildComponents().IsEmpty());
    // Released means that the mark is cleared without a broadcast. Were it left set, the next
    // report would count as a repeat and the child would never register with the root again.
    EXPECT_FALSE(scripted->m_reset->NeedsReset());

    // its next use registers it with the root again, which waits again
    scripted->m_reset->OnNeedsResetting();
    EXPECT_EQ(root->m_reset->GetChildComponents().Num(), 1);
    EXPECT_TRUE(root->m_reset->NeedsReset());
    // and its script may still reset it
    scripted->m_reset->PerformReset();
    EXPECT_EQ(Resets("scripted"), 1);
}

TEST_F(QResetGameplayComponentTest, AComponentUnregisteredWhileUsedArmsAgainOnceRegistered)
{
    StartServer(0);
    AQResetTestActor* actor = SpawnResettable("actor");
    actor->m_reset->m_emptyDurationForReset = 5.0f;
    actor->m_reset->OnNeedsResetting();
    AdvanceSeconds(1.5f);
    ASSERT_TRUE(actor->m_reset->IsEmptyTimerActive());

    // Unregistering has to drop the use along with the timer. A mark left behind would turn the
    // report after registering again into a repeat that arms nothing.
    actor->m_reset->UnregisterComponent();
    EXPECT_FALSE(actor->m_reset->NeedsReset());
    EXPECT_FALSE(actor->m_reset->IsEmptyTimerActive());
    // Twice the 5 second duration, so a timer that survived would have fired by now.
    AdvanceSeconds(10.0f);
    EXPECT_EQ(Resets("actor"), 0);

    actor->m_reset->RegisterComponent();
    actor->m_reset->OnNeedsResetting();
    EXPECT_TRUE(actor->m_reset->IsComponentTickEnabled());
    // Up to one second until the check plus the 5 second duration makes 6, so 7 seconds are enough
    // for exactly one reset.
    AdvanceSeconds(7.0f);
    EXPECT_EQ(Resets("actor"), 1);
}

TEST_F(QResetGameplayComponentTest, SwitchingAUsedRootToScriptedStopsEveryWayItCouldResetItself)
{
    StartServer(0);
    AQResetTestActor* actor = SpawnResettable("actor");
    actor->m_reset->m_emptyDurationForReset = 5.0f;
    actor->m_reset->SetResetStrategy(QRST_PlayerDistanceAndTimeout);  // the current one: nothing
    EXPECT_FALSE(actor->m_reset->NeedsReset());
    actor->m_reset->OnNeedsResetting();
    AdvanceSeconds(1.5f);
    ASSERT_TRUE(actor->m_reset->IsEmptyTimerActive());

    // The use survives the switch, but everything that would end it by itself stops: the tick with
    // its distance checks, the running empty timer and the hard timeout.
    actor->m_reset->SetResetStrategy(QRST_Scripted);
    EXPECT_TRUE(actor->m_reset->NeedsReset());
    EXPECT_FALSE(actor->m_reset->IsComponentTickEnabled());
    EXPECT_FALSE(actor->m_reset->IsEmptyTimerActive());
    // 400 seconds are more than the 5 of the empty duration and the 300 of the default hard
    // timeout, so either timer would show up here if it were still armed.
    AdvanceSeconds(400.0f);
    EXPECT_EQ(Resets("actor"), 0);

    // and back: it waits again under the distance rule
    actor->m_reset->SetResetStrategy(QRST_PlayerDistanceAndTimeout);
    EXPECT_TRUE(actor->m_reset->IsComponentTickEnabled());
    AdvanceSeconds(7.0f);
    EXPECT_EQ(Resets("actor"), 1);
}

TEST_F(QResetGameplayComponentTest, PushingTheStrategyCopiesSettingsIntoTheRootOnly)
{
    StartServer(0);
    AQResetTestActor* root = SpawnResettable("root");
    AQResetTestActor* child = SpawnResettable("child");
    child->AttachToActor(root, FAttachmentTransformRules::KeepWorldTransform);
    // Every value differs from the root's, so each expectation below shows whether that one field
    // was copied.
    child->m_reset->m_emptyDurationForReset = 7.0f;
    child->m_reset->m_emptyRadiusForReset = 300.0f;
    child->m_reset->m_forceResetTimeout = 20.0f;
    child->m_reset->m_processDelay = 4.0f;
    child->m_reset->SetResetStrategy(QRST_Scripted);
    // No use was reported, so the root is reached through the attachment and not through a child
    // list.
    child->m_reset->PushResetStrategyOntoRoot();
    EXPECT_EQ(root->m_reset->m_emptyDurationForReset, 7.0f);
    EXPECT_EQ(root->m_reset->m_emptyRadiusForReset, 300.0f);
    EXPECT_EQ(root->m_reset->m_forceResetTimeout, 20.0f);
    // The check interval is not part of the strategy: the child's 4 seconds stay with the child
    // and the root keeps its default of 1.
    EXPECT_EQ(root->m_reset->m_processDelay, 1.0f);
    EXPECT_EQ(root->m_reset->GetResetStrategy(), QRST_Scripted);

    root->m_reset->m_emptyDurationForReset = 1.0f;
    root->m_reset->PushResetStrategyOntoRoot();  // on the root itself: nothing
    EXPECT_EQ(root->m_reset->m_emptyDurationForReset, 1.0f);
}

TEST_F(QResetGameplayComponentTest, NothingHappensOnANetworkClientAndAResetWithoutWorldIsRefused)
{
    StartServer(1);
    FActorSpawnParameters params;
    params.bNoFail = true;
    // Spawned straight into the client's own world, so the component runs without server
    // authority. Reporting a use, changing the strategy and resetting must all leave it as it was.
    AQResetTestActor* onClient = ClientWorld(0)->SpawnActor<AQResetTestActor>(AQResetTestActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    TArray<FString> clientResets;
    Listen(onClient->m_reset, "client", &clientResets);
    onClient->m_reset->OnNeedsResetting();
    EXPECT_FALSE(onClient->m_reset->NeedsReset());
    EXPECT_FALSE(onClient->m_reset->IsComponentTickEnabled());
    onClient->m_reset->SetResetStrategy(QRST_Scripted);
    EXPECT_EQ(onClient->m_reset->GetResetStrategy(), QRST_PlayerDistanceAndTimeout);
    onClient->m_reset->PerformReset();
    EXPECT_TRUE(clientResets.IsEmpty());

    // An object in the transient package has neither a world nor an owning actor, which is why the
    // warning names the actor as 'n/a'. The reset is refused before anything is broadcast.
    UQResetGameplayComponent* loose = NewObject<UQResetGameplayComponent>(GetTransientPackage());
    TArray<FString> looseResets;
    Listen(loose, "loose", &looseResets);
    loose->PerformReset();
    EXPECT_TRUE(looseResets.IsEmpty());
    EXPECT_TRUE(m_log.Contains("UQResetGameplayComponent::PerformReset() cannot be performed on actor 'n/a' because World is NULL.", "LogQResetGameplay",
                               ELogVerbosity::Warning));
}

TEST_F(QResetGameplayComponentTest, TheDebugSwitchFlipsFromThePlayerController)
{
    StartServer(1);
    PlacePlayer(0, FVector(FarAway, 0.0f, 0.0f));
    EXPECT_FALSE(UQResetGameplayComponent::s_debugResetGameplay);
    // typed on the player's own machine: the switch is the process's
    AQPlayerController* command = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(command, nullptr);
    command->ToggleDebugResetGameplay();
    EXPECT_TRUE(UQResetGameplayComponent::s_debugResetGameplay);
    EXPECT_TRUE(m_log.Contains("Debug Reset Gameplay enabled"));
    AQResetTestActor* actor = SpawnResettable("actor");
    actor->m_reset->OnNeedsResetting();
    AdvanceSeconds(1.5f);  // the texts are drawn; nothing else changes
    EXPECT_TRUE(actor->m_reset->IsEmptyTimerActive());
    // Switched back before the test ends, because a static value would otherwise stay on for
    // whatever runs next in this process.
    command->ToggleDebugResetGameplay();
    EXPECT_FALSE(UQResetGameplayComponent::s_debugResetGameplay);
    EXPECT_TRUE(m_log.Contains("Debug Reset Gameplay disabled"));
}
