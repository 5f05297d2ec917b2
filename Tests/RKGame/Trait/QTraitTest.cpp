// The trait component: its settings as a component of the pawn, the start resolution (restart,
// interrupt, refusal, suppression, a start not accepted), finishing against prevention, force and
// cancel, the notify queue and the tick, stamina costs, the client's rules, re-entrant starts from a
// finish handler, and misconfigured traits refused instead of stopping the server.
#include "Components/QActionQueueComponent.h"
#include "Core/Logging/LogCapture.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/Component/QStaminaComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "Trait/QTrait.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
// A trait whose answers the test sets; it writes what happens to it into m_events.
class UQStateTestTrait : public UQTrait
{
    DECLARE_CLASS(UQStateTestTrait, UQTrait)

public:
    // TraitOf looks traits up by this name, so each state trait class needs its own; the name is
    // also what the log checks and the foreground column compare against.
    explicit UQStateTestTrait(const FObjectInitializer& init) : Super(init) { m_name = FName("TraitA"); }
    // The event is written before the decision, so a start that is not accepted still shows
    // "Activate". Leaving out ActivatedTrait is how a trait declines at this late point: the start
    // returns false, the trait ends up stopped and a message is logged.
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        m_events.Add(FString("Activate"));
        if (m_accept) ActivatedTrait();
    }
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override { m_events.Add(FString("Apply")); }
    bool SuppressTraitStart(const FQS_TraitExecutionData& data) const override { return m_suppress; }
    // The question goes to the trait that wants to start, not to the one already running. The
    // interrupt cases therefore set this answer on TraitA while TraitB holds the foreground.
    bool CanInterruptTrait(const UQTrait* traitToInterrupt, const FQS_TraitExecutionData& data) const override { return m_canInterrupt; }
    bool ShouldPreventTraitFinish() const override { return m_preventFinish; }
    void OnTraitFinished() override { m_events.Add(FString("Finished")); }
    void OnBeingCancelled() override { m_events.Add(FString("Cancelled")); }
    void OnBeingRestartedEarly() override { m_events.Add(FString("Restarted")); }
    void OnBeginPlayTrait() override { ++m_beginPlays; }
    void OnNotifyTrait(FName notifierName) override { m_events.Add(FString("Notify ") + notifierName.ToString()); }
    void OnTickTrait(float deltaSeconds, bool isInBackground) override { m_events.Add(isInBackground ? FString("TickBackground") : FString("Tick")); }
    EQQueuedActionResponse HandleQueuedAction(const FQQueuedAction& action) override { return m_queueAnswer; }
    // The first of two packing steps. PackRuntimeData then derives m_byteParam2 from this 7, so
    // the record must come out as 7 and 8; in the other order the second byte would be built from
    // whatever m_byteParam1 held before.
    void OnPackRuntimeData(const FQS_TraitRuntimeData& originalData, FQS_TraitRuntimeData& data) override { data.m_byteParam1 = 7; }
    void PackRuntimeData(FQS_TraitRuntimeData& data) override { data.m_byteParam2 = data.m_byteParam1 + 1; }
    void OnUnPackRuntimeData(const FQS_TraitRuntimeData& data) override { m_events.Add(FString::Printf("Unpack %d %d", data.m_byteParam1, data.m_byteParam2)); }

    bool m_accept = true;
    bool m_suppress = false;
    bool m_canInterrupt = false;
    bool m_preventFinish = false;
    EQQueuedActionResponse m_queueAnswer = QQAR_Execute;
    // Counted apart from m_events, so that the event strings compared in the tests hold nothing
    // from the spawn.
    int32 m_beginPlays = 0;
    TArray<FString> m_events;
};

// A separate class is needed because a pawn's traits are listed by class. The base constructor
// sets "TraitA" first and this one replaces it, and since the class derives from UQStateTestTrait,
// the cast in TraitOf works for it too.
class UQStateTestTraitB : public UQStateTestTrait
{
    DECLARE_CLASS(UQStateTestTraitB, UQStateTestTrait)
public:
    explicit UQStateTestTraitB(const FObjectInitializer& init) : Super(init) { m_name = FName("TraitB"); }
};

// The same recording trait with m_runInBackground set, so its starts resolve to
// QTSR_StartBackground and leave the foreground trait alone.
class UQStateTestTraitBackground : public UQStateTestTrait
{
    DECLARE_CLASS(UQStateTestTraitBackground, UQStateTestTrait)
public:
    explicit UQStateTestTraitBackground(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("TraitBg");
        m_runInBackground = true;
    }
};

// Calls the test's function when a trait's TraitFinished is broadcast.
class UQTraitFinishListener : public UObject
{
    DECLARE_CLASS(UQTraitFinishListener, UObject)
public:
    using Super::Super;
    // The call is counted before m_then runs, so the count is already right if m_then starts or
    // finishes traits and leads back here.
    void HandleFinished()
    {
        ++m_calls;
        if (m_then) m_then();
    }
    int32 m_calls = 0;
    // Optional: an empty function is skipped and the listener only counts. The tests store lambdas
    // that capture their locals by reference, so it must not be called once the test body has
    // returned.
    std::function<void()> m_then;
};

class AQStateTestPawn : public AQTestPawn
{
    DECLARE_CLASS(AQStateTestPawn, AQTestPawn)
public:
    explicit AQStateTestPawn(const FObjectInitializer& init) : Super(init)
    {
        // The order matters: the registration test expects the TraitB component at m_traits[1].
        // Adding a class also changes the count of 3 expected there.
        m_traitBlueprints = {UQStateTestTrait::StaticClass(), UQStateTestTraitB::StaticClass(), UQStateTestTraitBackground::StaticClass()};
    }
};

class AQStateTestPlayerPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQStateTestPlayerPawn, AQPawnPlayer)
public:
    explicit AQStateTestPlayerPawn(const FObjectInitializer& init) : Super(init)
    {
        // The stamina test needs a player pawn with a component to charge. It expects
        // GetStaminaComponent to return this very object, so the subobject has to exist from
        // construction on.
        m_staminaComp = CreateDefaultSubobject<UQStaminaComponent>("Stamina");
        m_traitBlueprints = {UQStateTestTrait::StaticClass(), UQStateTestTraitB::StaticClass(), UQStateTestTraitBackground::StaticClass()};
    }
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_staminaComp", &AQStateTestPlayerPawn::m_staminaComp, CPF_InstancedReference); }
    UQStaminaComponent* m_staminaComp = nullptr;
};
}  // namespace

IMPLEMENT_CLASS(UQStateTestTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQStateTestTraitB, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQStateTestTraitBackground, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTraitFinishListener, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQStateTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQStateTestPlayerPawn, "/Script/RKGameTests", CLASS_None)

class QTraitTest : public FQPawnTest
{
protected:
    // Gives null for a null pawn, an unknown name or a trait of another class. The lookup goes by
    // the current m_name, so a test that changes the name has to fetch the trait first.
    static UQStateTestTrait* TraitOf(const AQPawn* pawn, const char* name)
    {
        return pawn ? Cast<UQStateTestTrait>(pawn->GetTraitByName(FName(name))) : nullptr;
    }
    // Joins the events in the order they happened, for instance "Finished,Cancelled", so one
    // comparison checks content, order and number. No events give an empty string. The trait must
    // not be null.
    static FString Events(const UQStateTestTrait* trait) { return FString::Join(trait->m_events, TEXT(",")); }
    static FString EventsBesideTicks(const UQStateTestTrait* trait)
    {
        // Works on a copy, so the trait's own record stays complete. The prefix match drops both
        // "Tick" and "TickBackground", which would otherwise make the string depend on how many
        // frames ran.
        TArray<FString> events = trait->m_events;
        events.RemoveAll([](const FString& e) { return e.StartsWith("Tick"); });
        return FString::Join(events, TEXT(","));
    }
    // Starts the trait with a fresh record whose m_intParam1 carries the tag, so a test can tell
    // later which start's record the trait kept. The record is local and lost on return; a test
    // that needs the resolved m_startResult has to build its own and call ActivateTraitLocally
    // itself.
    static bool Start(UQTrait* trait, int32 tag = 0)
    {
        FQS_TraitExecutionData data;
        data.m_intParam1 = tag;
        return trait->ActivateTraitLocally(data);
    }
    // A server pawn of the state traits that does not fall (the tests tick the world).
    AQStateTestPawn* SpawnStatePawn()
    {
        AQStateTestPawn* pawn = SpawnPawn<AQStateTestPawn>();
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        return pawn;
    }
};

TEST_F(QTraitTest, TraitsAreRegisteredComponentsThatTickOnlyWhileRunning)
{
    StartServer(0);
    AQStateTestPawn* pawn = SpawnStatePawn();
    ASSERT_EQ(pawn->m_traits.Num(), 3);
    UQStateTestTrait* trait = TraitOf(pawn, "TraitA");
    ASSERT_NE(trait, nullptr);
    EXPECT_EQ(trait->GetOwner(), pawn);
    EXPECT_EQ(trait->GetTraitPawn(), pawn);
    EXPECT_EQ(trait->GetTraitAI(), nullptr);
    EXPECT_TRUE(trait->IsRegistered());
    EXPECT_TRUE(trait->IsActive());
    EXPECT_TRUE(trait->bWantsInitializeComponent);
    EXPECT_TRUE(trait->HasBeenInitialized());
    EXPECT_EQ(trait->m_beginPlays, 1);
    EXPECT_FALSE(trait->GetIsReplicated());
    EXPECT_TRUE(trait->PrimaryComponentTick.bCanEverTick);
    EXPECT_EQ(trait->PrimaryComponentTick.TickGroup, TG_DuringPhysics);
    EXPECT_FALSE(trait->IsComponentTickEnabled());
    // TraitA comes first in the list but is not of the derived class, so the search has to pass
    // over it and return the second entry.
    EXPECT_EQ(pawn->FindComponentByClass<UQStateTestTraitB>(), pawn->m_traits[1]);

    // The defaults every trait class starts from.
    const UQTrait* defaults = UQTrait::StaticClass()->GetDefaultObject<UQTrait>();
    // Read from the class default object and not from the spawned trait, whose constructor and
    // pawn may have changed values.
    EXPECT_TRUE(defaults->m_shouldReplicate);
    EXPECT_TRUE(defaults->m_allowCheapAIMovement);
    EXPECT_FALSE(defaults->m_disableAI || defaults->m_disableGroundSpeedModifier || defaults->m_tickWhenInactive);
    EXPECT_EQ(defaults->m_staminaCost, 0.0f);
    EXPECT_EQ(defaults->m_state, QTS_Stopped);
    EXPECT_TRUE(defaults->AllowsCameraShake());
    // Looks the members up by name through reflection, so a member that is renamed or no longer
    // registered fails here even though the C++ code still compiles.
    for (const char* name : {"m_disableAI", "m_disableGroundSpeedModifier", "m_staminaCost", "m_tickWhenInactive", "m_traitExecutionData",
                             "m_traitRuntimeData", "m_shouldReplicate", "m_supportsRagdoll", "m_state"})
        EXPECT_NE(UQTrait::StaticClass()->FindPropertyByName(FName(name)), nullptr) << name;

    ASSERT_TRUE(Start(trait));
    EXPECT_TRUE(trait->IsComponentTickEnabled());
    TickFrames(1);
    EXPECT_EQ(trait->m_events.Last(), FString("Tick"));
    trait->FinishTrait();
    EXPECT_FALSE(trait->IsComponentTickEnabled());
    // Finishing adds its own event, so the count is taken after it. An unchanged count two frames
    // later shows that the stopped trait gets neither a tick nor anything else.
    const int32 eventsAfterFinish = trait->m_events.Num();
    TickFrames(2);
    EXPECT_EQ(trait->m_events.Num(), eventsAfterFinish);

    UQStateTestTrait* background = TraitOf(pawn, "TraitBg");
    ASSERT_TRUE(Start(background));
    TickFrames(1);
    EXPECT_EQ(background->m_events.Last(), FString("TickBackground"));
}

// Each row sets up what runs, starts TraitA a second time or for the first time, and checks the
// result, the record, the events and the pawn's foreground together, because a start can fail at
// different depths and leave different traces.
TEST_F(QTraitTest, StartsResolveToRestartInterruptRefusalOrSuppression)
{
    struct FCase
    {
        const char* m_name;
        bool m_runA;              // TraitA runs first (foreground)
        bool m_runB;              // TraitB runs first (foreground)
        bool m_earlyRestart;      // TraitA supports early restart
        bool m_canInterrupt;      // TraitA may interrupt
        bool m_suppress;          // TraitA suppresses its start
        bool m_accept;            // TraitA calls ActivatedTrait
        bool m_expected;          // the start returns
        // This is filled in even when the start fails later: the suppressed and the not accepted
        // rows return false with QTSR_StartForeground, since the resolution succeeded and only a
        // later step stopped the start.
        uint8 m_startResult;      // written into the caller's record
        const char* m_eventsA;    // what TraitA saw of the second start
        QE_TraitState m_stateA;
        QE_TraitState m_stateB;
        // An empty string stands for no foreground trait.
        const char* m_foreground;
    };
    // Taking the "restart" row: TraitA runs with tag 1 and supports early restart, so the second
    // start first ends the old run ("Finished,Restarted") and then begins the new one
    // ("Apply,Activate"). In "restart not accepted" the old run is ended all the same, so
    // declining leaves TraitA stopped and the foreground empty.
    const FCase cases[] = {
        {"plain start", false, false, false, false, false, true, true, QTSR_StartForeground, "Apply,Activate", QTS_Foreground, QTS_Stopped, "TraitA"},
        {"restart", true, false, true, false, false, true, true, QTSR_StartForegroundRestartSelf, "Finished,Restarted,Apply,Activate", QTS_Foreground,
         QTS_Stopped, "TraitA"},
        {"running without restart", true, false, false, false, false, true, false, QTSR_Invalid, "", QTS_Foreground, QTS_Stopped, "TraitA"},
        {"interrupt refused", false, true, false, false, false, true, false, QTSR_StartFailure, "", QTS_Stopped, QTS_Foreground, "TraitB"},
        {"interrupt", false, true, false, true, false, true, true, QTSR_StartForegroundInterruptCurrent, "Apply,Activate", QTS_Foreground, QTS_Stopped,
         "TraitA"},
        {"suppressed", false, false, false, false, true, true, false, QTSR_StartForeground, "", QTS_Stopped, QTS_Stopped, ""},
        {"not accepted", false, false, false, false, false, false, false, QTSR_StartForeground, "Apply,Activate", QTS_Stopped, QTS_Stopped, ""},
        {"restart not accepted", true, false, true, false, false, false, false, QTSR_StartForegroundRestartSelf, "Finished,Restarted,Apply,Activate",
         QTS_Stopped, QTS_Stopped, ""},
    };
    StartServer(0);
    for (const FCase& c : cases)
    {
        // A new pawn for each row, so no state, record or flag carries over from the row before.
        AQStateTestPawn* pawn = SpawnStatePawn();
        UQStateTestTrait* a = TraitOf(pawn, "TraitA");
        UQStateTestTrait* b = TraitOf(pawn, "TraitB");
        a->m_supportsEarlyRestart = c.m_earlyRestart;
        // The earlier run uses tag 1 and the start under test uses 2, which lets the record check
        // below tell them apart.
        if (c.m_runA) { ASSERT_TRUE(Start(a, 1)) << c.m_name; }
        if (c.m_runB) { ASSERT_TRUE(Start(b, 1)) << c.m_name; }
        // Drops the events of the preparing starts, so the strings show the start under test
        // alone.
        a->m_events.Reset();
        b->m_events.Reset();
        // These answers are set only after the preparing starts. Set earlier, a row such as
        // "restart not accepted" could not get TraitA running in the first place.
        a->m_canInterrupt = c.m_canInterrupt;
        a->m_suppress = c.m_suppress;
        a->m_accept = c.m_accept;

        FLogCapture log;
        FQS_TraitExecutionData data;
        data.m_intParam1 = 2;
        EXPECT_EQ(a->ActivateTraitLocally(data), c.m_expected) << c.m_name;
        EXPECT_EQ(data.m_startResult, c.m_startResult) << c.m_name;
        EXPECT_EQ(Events(a), FString(c.m_eventsA)) << c.m_name;
        EXPECT_EQ(a->m_state, c.m_stateA) << c.m_name;
        EXPECT_EQ(b->m_state, c.m_stateB) << c.m_name;
        EXPECT_EQ(a->IsTraitRunning(), c.m_stateA != QTS_Stopped) << c.m_name;
        const UQTrait* foreground = pawn->m_foregroundTrait;
        EXPECT_EQ(foreground ? foreground->m_name.ToString() : FString(), FString(c.m_foreground)) << c.m_name;
        // the record is kept only from a start that got past the resolution
        const bool applied = FString(c.m_eventsA).Contains("Apply");
        // A refused or suppressed start leaves the old record: 1 in "running without restart", 0
        // in "interrupt refused", where TraitA never ran. The not accepted rows give 2, because
        // the record is applied before OnActivateTrait gets to decline.
        EXPECT_EQ(a->m_traitExecutionData.m_intParam1, applied ? 2 : (c.m_runA ? 1 : 0)) << c.m_name;
        // The message belongs to a missing ActivatedTrait call only. The suppressed row has
        // m_accept true and expects none, since its OnActivateTrait is not reached.
        EXPECT_EQ(log.Count("did not call 'ActivatedTrait' inside of OnActivateTrait so won't be started"), c.m_accept ? 0 : 1) << c.m_name;
        // The interrupted trait is finished first and told of the cancel second; a refused
        // interrupt must not touch it at all.
        if (c.m_runB && c.m_expected) { EXPECT_EQ(Events(b), FString("Finished,Cancelled")) << c.m_name; }
        if (c.m_runB && !c.m_expected) { EXPECT_EQ(Events(b), FString()) << c.m_name; }
        pawn->Destroy();
    }
}

// Background traits are kept in a list beside the single foreground slot. The test covers a start
// next to a running foreground trait, a restart and the removal from the list.
TEST_F(QTraitTest, BackgroundTraitsRunBesideTheForegroundAndRestartWithoutFinishing)
{
    StartServer(0);
    AQStateTestPawn* pawn = SpawnStatePawn();
    UQStateTestTrait* a = TraitOf(pawn, "TraitA");
    UQStateTestTrait* background = TraitOf(pawn, "TraitBg");
    ASSERT_TRUE(Start(a));
    ASSERT_TRUE(Start(background));
    EXPECT_EQ(background->m_traitExecutionData.m_startResult, QTSR_StartBackground);
    EXPECT_EQ(pawn->m_foregroundTrait, a);
    EXPECT_EQ(pawn->m_backgroundTraits, TArray<UQTrait*>{background});

    background->m_supportsEarlyRestart = true;
    background->m_events.Reset();
    ASSERT_TRUE(Start(background));
    // Unlike a foreground restart, this one brings no "Finished,Restarted" before the new start,
    // and the list must not gain a second entry for the same trait.
    EXPECT_EQ(Events(background), FString("Apply,Activate"));
    EXPECT_EQ(pawn->m_backgroundTraits.Num(), 1);

    // a stale double entry leaves with the finish, the others keep their order
    pawn->m_backgroundTraits = {background, a, background};
    // The list was set by hand to hold the trait twice, around TraitA as a bystander. The finish
    // has to remove both entries, not just the first one found, and must not clear the foreground,
    // which belongs to another trait.
    background->FinishTrait();
    EXPECT_EQ(pawn->m_backgroundTraits, TArray<UQTrait*>{a});
    EXPECT_EQ(pawn->m_foregroundTrait, a);
}

// ShouldPreventTraitFinish holds back FinishTrait and FinishTraitIfRunning, while force, cancel
// and a finish that comes from replication go through. A prevented finish must leave no trace: no
// event, no broadcast and the foreground unchanged.
TEST_F(QTraitTest, PreventedFinishesYieldOnlyToForceAndCancel)
{
    struct FCase
    {
        const char* m_name;
        bool m_prevent;
        std::function<void(UQTrait*)> m_end;
        bool m_stillRunning;
        const char* m_events;
    };
    const FCase cases[] = {
        {"finish", false, [](UQTrait* t) { t->FinishTrait(); }, false, "Finished"},
        {"prevented finish", true, [](UQTrait* t) { t->FinishTrait(); }, true, ""},
        {"prevented finish if running", true, [](UQTrait* t) { t->FinishTraitIfRunning(); }, true, ""},
        {"force finish", true, [](UQTrait* t) { t->ForceFinishTrait(); }, false, "Finished"},
        {"cancel", true, [](UQTrait* t) { t->CancelTrait(); }, false, "Finished,Cancelled"},
        {"replicated finish", true, [](UQTrait* t) { t->FinishTraitFromReplication(); }, false, "Finished"},
    };
    StartServer(0);
    AQStateTestPawn* pawn = SpawnStatePawn();
    UQStateTestTrait* trait = TraitOf(pawn, "TraitA");
    UQTraitFinishListener* listener = NewObject<UQTraitFinishListener>();
    trait->TraitFinished.AddDynamic(listener, &UQTraitFinishListener::HandleFinished);
    for (const FCase& c : cases)
    {
        ASSERT_TRUE(Start(trait)) << c.m_name;
        trait->m_events.Reset();
        listener->m_calls = 0;
        // Set only once the trait runs, so the flag bears on the ending under test and not on the
        // start.
        trait->m_preventFinish = c.m_prevent;
        c.m_end(trait);
        EXPECT_EQ(trait->IsTraitRunning(), c.m_stillRunning) << c.m_name;
        EXPECT_EQ(Events(trait), FString(c.m_events)) << c.m_name;
        EXPECT_EQ(listener->m_calls, c.m_stillRunning ? 0 : 1) << c.m_name;
        EXPECT_EQ(pawn->m_foregroundTrait, c.m_stillRunning ? trait : nullptr) << c.m_name;
        // The prevented rows leave the trait running, and the next row starts it afresh. The flag
        // has to be cleared first, since FinishTraitIfRunning respects it as well; for rows that
        // already ended, the call does nothing.
        trait->m_preventFinish = false;
        trait->FinishTraitIfRunning();
    }

    // A stopped trait only warns.
    FLogCapture log;
    trait->m_events.Reset();
    trait->FinishTrait();
    trait->CancelTrait();
    trait->FinishTraitIfRunning();
    // FinishTrait and FinishTraitIfRunning were both called on the stopped trait, so a count of
    // exactly one shows that the second stays silent.
    EXPECT_EQ(log.Count("UQTrait::FinishTrait: trait not running: " + pawn->GetName() + " - TraitA"), 1);
    EXPECT_EQ(log.Count("UQTrait::CancelTrait: trait not running: " + pawn->GetName() + " - TraitA"), 1);
    EXPECT_EQ(Events(trait), FString());
}

TEST_F(QTraitTest, ATraitFinishedHandlerMayStartTraitsAgain)
{
    StartServer(0);
    AQStateTestPawn* pawn = SpawnStatePawn();
    UQStateTestTrait* a = TraitOf(pawn, "TraitA");
    UQStateTestTrait* b = TraitOf(pawn, "TraitB");
    UQTraitFinishListener* listener = NewObject<UQTraitFinishListener>();
    a->TraitFinished.AddDynamic(listener, &UQTraitFinishListener::HandleFinished);

    // Another foreground trait started from the handler takes the foreground the finish frees.
    bool started = false;
    // Runs inside TraitA's finish. For TraitB to hold the foreground afterwards, the finish must
    // have freed the slot before the broadcast and must not clear it again after the handler
    // returns.
    listener->m_then = [&] { started = Start(b); };
    ASSERT_TRUE(Start(a));
    a->FinishTrait();
    EXPECT_TRUE(started);
    EXPECT_EQ(pawn->m_foregroundTrait, b);
    EXPECT_FALSE(a->IsTraitRunning());
    EXPECT_FALSE(a->IsComponentTickEnabled());
    // The listener is bound to TraitA alone, so this finish does not call the handler and start
    // TraitB again.
    b->FinishTrait();

    // The finishing trait itself started again from the handler keeps running, with its tick.
    bool restartOnce = true;
    // The guard allows one restart; without it, any later finish of TraitA would be answered with
    // another start.
    listener->m_then = [&] {
        if (!restartOnce) return;
        restartOnce = false;
        started = Start(a);
    };
    // The first half left this true, so it is reset to make the check below prove the new start.
    started = false;
    ASSERT_TRUE(Start(a));
    a->FinishTrait();
    EXPECT_TRUE(started);
    EXPECT_EQ(a->m_state, QTS_Foreground);
    EXPECT_EQ(pawn->m_foregroundTrait, a);
    // Fails if the finish turns the tick off after the broadcast, because that would undo what the
    // nested start had just turned on.
    EXPECT_TRUE(a->IsComponentTickEnabled());
}

// AddTraitNotify puts names into a queue that the component tick empties, so whether a notify
// arrives depends on the tick being enabled when it is added and still enabled afterwards. Each
// row runs the same steps with m_tickWhenInactive off or on.
TEST_F(QTraitTest, NotifiesWaitForTheTickOnceEachAndOnlyWhileItIsOn)
{
    struct FCase
    {
        const char* m_name;
        bool m_tickWhenInactive;
        const char* m_afterFinishTick;  // what the tick after the finish delivers
    };
    const FCase cases[] = {
        {"plain", false, ""},
        {"tick when inactive", true, "Notify Late"},
    };
    StartServer(0);
    for (const FCase& c : cases)
    {
        AQStateTestPawn* pawn = SpawnStatePawn();
        UQStateTestTrait* trait = TraitOf(pawn, "TraitA");
        trait->m_tickWhenInactive = c.m_tickWhenInactive;
        // The flag is changed on a trait that was already initialised at spawn, so InitializeTrait
        // runs again before the tick state is expected to follow it.
        trait->InitializeTrait();
        EXPECT_EQ(trait->IsComponentTickEnabled(), c.m_tickWhenInactive) << c.m_name;

        // The trait is stopped here. With its tick off the name is dropped at once instead of
        // waiting for a later start; with the tick on it is queued, and the frame below delivers
        // it before the real checks begin.
        trait->AddTraitNotify(FName("Early"));
        EXPECT_EQ(trait->GetPendingNotifies().Num(), c.m_tickWhenInactive ? 1 : 0) << c.m_name;
        TickFrames(1);
        trait->m_events.Reset();

        ASSERT_TRUE(Start(trait)) << c.m_name;
        trait->m_events.Reset();
        // Three notifies, but "Hit" twice before a tick: the queue keeps one entry per name in
        // order of first arrival, so the frame gives "Notify Hit,Notify Kick" and only then the
        // trait's own "Tick".
        pawn->OnNotifyTrait(FName("TraitA"), FName("Hit"));
        pawn->OnNotifyTrait(FName("TraitA"), FName("Kick"));
        pawn->OnNotifyTrait(FName("TraitA"), FName("Hit"));
        TickFrames(1);
        EXPECT_EQ(Events(trait), FString("Notify Hit,Notify Kick,Tick")) << c.m_name;

        trait->m_events.Reset();
        // Queued while running, then the trait finishes before any frame passes. With the tick off
        // afterwards "Late" is never delivered; with m_tickWhenInactive it still arrives.
        trait->AddTraitNotify(FName("Late"));
        trait->FinishTrait();
        EXPECT_EQ(trait->IsComponentTickEnabled(), c.m_tickWhenInactive) << c.m_name;
        trait->m_events.Reset();
        // Two frames and not one, so a notify left in the queue would show up twice. No "Tick" is
        // expected either, as OnTickTrait is not called for a stopped trait.
        TickFrames(2);
        EXPECT_EQ(Events(trait), FString(c.m_afterFinishTick)) << c.m_name;
        pawn->Destroy();
    }
}

// The cost must be charged after the trait has accepted: a suppressed or declined start takes
// nothing, even with a cost of 10.
TEST_F(QTraitTest, StaminaIsTakenFromPlayersOnlyForAcceptedStarts)
{
    struct FCase
    {
        const char* m_name;
        bool m_player;
        float m_cost;
        bool m_suppress;
        bool m_accept;
        float m_taken;
    };
    const FCase cases[] = {
        {"accepted", true, 10.0f, false, true, 10.0f},
        {"no cost", true, 0.0f, false, true, 0.0f},
        {"suppressed", true, 10.0f, true, true, 0.0f},
        {"not accepted", true, 10.0f, false, false, 0.0f},
        {"not a player", false, 10.0f, false, true, 0.0f},
    };
    StartServer(0);
    for (const FCase& c : cases)
    {
        // Both branches are cast to AQPawn because the conditional operator needs one common type.
        // The Cast below then gives null for the pawn that is no player, which skips the stamina
        // steps.
        AQPawn* pawn = c.m_player ? static_cast<AQPawn*>(SpawnPawn<AQStateTestPlayerPawn>()) : static_cast<AQPawn*>(SpawnStatePawn());
        AQStateTestPlayerPawn* player = Cast<AQStateTestPlayerPawn>(pawn);
        UQStaminaComponent* stamina = player ? player->m_staminaComp : nullptr;
        if (stamina)
        {
            stamina->Activate(true);
            ASSERT_EQ(player->GetStaminaComponent(), stamina) << c.m_name;
        }
        const float before = stamina ? stamina->GetStamina() : 0.0f;
        UQStateTestTrait* trait = TraitOf(pawn, "TraitA");
        trait->m_staminaCost = c.m_cost;
        trait->m_suppress = c.m_suppress;
        trait->m_accept = c.m_accept;
        // The result is ignored on purpose, since the suppressed and not accepted rows are meant
        // to fail; only the stamina difference counts.
        Start(trait);
        if (stamina) { EXPECT_FLOAT_EQ(before - stamina->GetStamina(), c.m_taken) << c.m_name; }
        pawn->Destroy();
    }
}

TEST_F(QTraitTest, ClientsKeepServerEndedTraitsAndNeverTakeTheForegroundUnasked)
{
    StartServer(1);
    AQStateTestPawn* pawn = SpawnStatePawn();
    ServerControllerOf(0)->Possess(pawn);
    // The frames give the pawn and its traits time to reach the client; FindClientCopy needs the
    // client's copy to exist.
    TickFrames(5);
    AQStateTestPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    UQStateTestTrait* serverA = TraitOf(pawn, "TraitA");
    UQStateTestTrait* clientA = TraitOf(copy, "TraitA");
    UQStateTestTrait* clientB = TraitOf(copy, "TraitB");
    // Set on both copies by hand, so that server and client follow the same rule from the start.
    serverA->m_endDictatedByServer = true;
    clientA->m_endDictatedByServer = true;

    FQS_TraitExecutionData data;
    // ActivateTrait and not ActivateTraitLocally: this start has to reach the client, where the
    // trait is expected to run three frames later.
    ASSERT_TRUE(serverA->ActivateTrait(data));
    TickFrames(3);
    ASSERT_TRUE(clientA->IsTraitRunning());

    // A client's force finish of a trait the server ends does nothing; its finish ends it and asks.
    clientA->ForceFinishTrait();
    TickFrames(3);
    EXPECT_TRUE(clientA->IsTraitRunning());
    EXPECT_TRUE(serverA->IsTraitRunning());
    // The client's own trait stops at once, while the server's stops only after the request has
    // arrived, hence the frames before the second check.
    clientA->FinishTrait();
    EXPECT_FALSE(clientA->IsTraitRunning());
    TickFrames(3);
    EXPECT_FALSE(serverA->IsTraitRunning());

    // A resolved plain foreground start while another foreground trait runs here: the client
    // cancels the running one and refuses the start.
    ASSERT_TRUE(Start(clientB));
    clientB->m_events.Reset();
    FQS_TraitExecutionData resolved;
    // A preset result marks the record as already resolved, so the client does not resolve it
    // again. It claims a free foreground, which is untrue here because TraitB is running.
    resolved.m_startResult = QTSR_StartForeground;
    EXPECT_FALSE(clientA->ActivateTraitLocally(resolved));
    EXPECT_FALSE(clientA->IsTraitRunning());
    EXPECT_FALSE(clientB->IsTraitRunning());
    EXPECT_EQ(Events(clientB), FString("Finished,Cancelled"));
    EXPECT_EQ(copy->m_foregroundTrait, nullptr);

    // A record resolved elsewhere reaching a trait that holds the foreground and may restart: it
    // starts again in place instead of cancelling itself.
    ASSERT_TRUE(Start(clientB));
    clientB->m_supportsEarlyRestart = true;
    clientB->m_events.Reset();
    // Neither result says "restart self", yet the trait named by the record is itself the one in
    // the foreground. Treating it as a foreign trait to be cancelled would end the very trait that
    // is to start.
    for (uint8 result : {uint8(QTSR_StartForeground), uint8(QTSR_StartForegroundInterruptCurrent)})
    {
        FQS_TraitExecutionData again;
        again.m_startResult = result;
        EXPECT_TRUE(clientB->ActivateTraitLocally(again)) << int32(result);
        EXPECT_EQ(clientB->m_state, QTS_Foreground) << int32(result);
        EXPECT_EQ(copy->m_foregroundTrait, clientB) << int32(result);
    }
    // One "Apply,Activate" for each of the two records, with no "Finished", "Restarted" or
    // "Cancelled" in between. No frames run in the loop, so ticks cannot appear either.
    EXPECT_EQ(Events(clientB), FString("Apply,Activate,Apply,Activate"));
}

TEST_F(QTraitTest, RuntimeDataIsPackedThenPackedNativelyAndKeptByTheServer)
{
    StartServer(1);
    AQStateTestPawn* pawn = SpawnStatePawn();
    ServerControllerOf(0)->Possess(pawn);
    TickFrames(5);
    AQStateTestPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    UQStateTestTrait* serverA = TraitOf(pawn, "TraitA");
    UQStateTestTrait* clientA = TraitOf(copy, "TraitA");
    FQS_TraitExecutionData data;
    ASSERT_TRUE(serverA->ActivateTrait(data));
    TickFrames(3);
    serverA->m_events.Reset();
    clientA->m_events.Reset();
    // On the server, OnPackRuntimeData writes 7 and PackRuntimeData makes 8 of it. The client then
    // unpacks "7 8" and keeps the record, and the server keeps it too, so that
    // CreateInitialReplicationTraitData can hand it on later.
    serverA->SendRuntimeData();
    TickFrames(3);
    EXPECT_EQ(EventsBesideTicks(clientA), FString("Unpack 7 8"));
    EXPECT_EQ(clientA->m_traitRuntimeData.m_byteParam2, 8);
    EXPECT_EQ(EventsBesideTicks(serverA), FString()) << "the sender does not unpack its own record";
    EXPECT_EQ(serverA->m_traitRuntimeData.m_byteParam1, 7) << "a late joiner's catch-up carries what the server sent";
    EXPECT_EQ(serverA->CreateInitialReplicationTraitData().m_runtimeData.m_byteParam2, 8);
}

TEST_F(QTraitTest, TheActionQueueOffersActionsToTheForegroundTraitFirst)
{
    StartServer(1);
    AQPlayerController* controller = Cast<AQPlayerController>(ServerControllerOf(0));
    ASSERT_NE(controller, nullptr);
    UQActionQueueComponent* queue = controller->FindComponentByClass<UQActionQueueComponent>();
    ASSERT_NE(queue, nullptr);
    AQStateTestPlayerPawn* pawn = SpawnPawn<AQStateTestPlayerPawn>();
    controller->Possess(pawn);
    UQStateTestTrait* trait = TraitOf(pawn, "TraitA");
    FQQueuedAction action;
    action.m_type = QQA_Repair;
    trait->m_queueAnswer = QQAR_Discard;
    // The trait would answer QQAR_Discard, so QQAR_Execute shows that the queue did not ask it.
    // Only after the start below does its answer count.
    EXPECT_EQ(queue->CheckAction(action), QQAR_Execute) << "a stopped trait is not asked";
    ASSERT_TRUE(Start(trait));
    EXPECT_EQ(queue->CheckAction(action), QQAR_Discard);
    trait->m_queueAnswer = QQAR_Wait;
    EXPECT_EQ(queue->CheckAction(action), QQAR_Wait);
    trait->m_queueAnswer = QQAR_Execute;
    EXPECT_EQ(queue->CheckAction(action), QQAR_Execute);
}

TEST_F(QTraitTest, MisconfiguredTraitsAreLoggedAndRefusedInsteadOfStoppingTheServer)
{
    StartServer(0);
    AQStateTestPawn* pawn = SpawnStatePawn();
    FLogCapture log;

    // no name
    UQStateTestTrait* nameless = TraitOf(pawn, "TraitB");
    // Cleared after the lookup, because TraitOf could no longer find the trait by name.
    nameless->m_name = NAME_None;
    EXPECT_FALSE(Start(nameless));
    EXPECT_FALSE(nameless->IsTraitRunning());
    EXPECT_TRUE(log.Contains("trait with no m_name: " + nameless->GetName(), "LogQTrait", ELogVerbosity::Error));
    nameless->CreateInitialReplicationTraitData();
    EXPECT_EQ(log.Count("UQTrait::CreateInitialReplicationTraitData: trait with no m_name: " + nameless->GetName()), 1);

    // an outer that is no pawn
    AActor* notAPawn = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
    UQStateTestTrait* stray = NewObject<UQStateTestTrait>(notAPawn, UQStateTestTrait::StaticClass(), FName("Stray"));
    // The outer is a plain actor, so registration is where the missing pawn is first noticed and
    // logged. It must be survived, as must the start attempted next, which may not reach any of
    // the trait's handlers.
    stray->RegisterComponent();
    EXPECT_TRUE(log.Contains("is not owned by a pawn", "LogQTrait", ELogVerbosity::Error));
    EXPECT_FALSE(Start(stray));
    EXPECT_EQ(Events(stray), FString());

    // finishing without a pawn
    stray->m_state = QTS_Foreground;
    stray->FinishTrait();
    EXPECT_TRUE(log.Contains("UQTrait::FinishTrait: trait Stray is not owned by a pawn", "LogQTrait", ELogVerbosity::Error));
    stray->ForceFinishTrait();
    EXPECT_FALSE(stray->IsTraitRunning());

    // a client's start for a trait that is not registered is refused
    UQStateTestTrait* loose = NewObject<UQStateTestTrait>(pawn, UQStateTestTrait::StaticClass(), FName("Loose"));
    // This trait has a pawn as its outer and a valid name; only RegisterComponent was not called,
    // so the refusal comes from that alone.
    EXPECT_FALSE(loose->ActivateTraitFromClient(pawn, FQS_TraitExecutionData()));
    EXPECT_FALSE(loose->IsTraitRunning());
}
