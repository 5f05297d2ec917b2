// The pawn as its traits' network path: starts, runtime records and finishes between the owning
// client, the server and the other clients; the catch-up of late joiners; the validation of the
// trait calls and of the controller's relays.
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "PlayerController/QPlayerController.h"
#include "RPG/QSkillsComponent.h"
#include "Trait/QTrait.h"
#include "RKGame/TestSupport/AlignedAttackTestSupport.h"
#include "Trait/QTrait_HitReaction.h"
#include "Trait/QTrait_Melee.h"
#include "Inventory/QInventory.h"
#include "Weapons/QAlignedMeleeAttack.h"
#include "Weapons/QMeleeAttack.h"
#include "GameFramework/AIController.h"
#include "Net/NetLogLimiter.h"

#include <functional>
#include <limits>

namespace
{
// Blocks the start of a late joiner's traits from the initial state while set.
bool s_blockInitialStart = false;
}

// A replicated trait that accepts every start and counts what reaches it.
class UQTestRelayTrait : public UQTrait
{
    DECLARE_CLASS(UQTestRelayTrait, UQTrait)

public:
    explicit UQTestRelayTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("RelayTrait");
        m_shouldReplicate = true;
        m_initialReplication = true;
        m_endDictatedByServer = true;
    }
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        ++m_starts;
        ActivatedTrait();
    }
    void OnUnPackRuntimeData(const FQS_TraitRuntimeData& data) override { ++m_unpacks; }
    void OnTraitFinished() override { ++m_finishes; }
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override
    {
        return !m_refuseClientStarts || RefuseClientRecord(caller, "ServerOnActivatedTrait", "the test refuses client starts");
    }
    bool m_refuseClientStarts = false;
    // stands in for a pairing the server made itself (as an aligned attack keeps its victim)
    bool InteractsWithPawn(const AQPawn* other) const override { return IsTraitRunning() && other && other == m_serverPartner; }
    const AQPawn* m_serverPartner = nullptr;
    bool TraitNeedsMoreDataToStart(const FQS_TraitExecutionData& data) const override
    {
        ++m_dataChecks;
        return s_blockInitialStart;
    }
    int32 m_starts = 0;
    mutable int32 m_dataChecks = 0;  // catch-up records looked at
    int32 m_unpacks = 0;
    int32 m_finishes = 0;
};

class UQTestBackgroundRelayTrait : public UQTestRelayTrait
{
    DECLARE_CLASS(UQTestBackgroundRelayTrait, UQTestRelayTrait)

public:
    explicit UQTestBackgroundRelayTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("BackgroundTrait");
        m_runInBackground = true;
    }
};

// A pawn whose class lists the two traits, as a blueprint would.
class AQTraitTestPawn : public AQTestPawn
{
    DECLARE_CLASS(AQTraitTestPawn, AQTestPawn)

public:
    explicit AQTraitTestPawn(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints = {UQTestRelayTrait::StaticClass(), nullptr, UQTestBackgroundRelayTrait::StaticClass()};
    }
};

// A trait that stays on the machine that starts it.
class UQTestLocalTrait : public UQTestRelayTrait
{
    DECLARE_CLASS(UQTestLocalTrait, UQTestRelayTrait)

public:
    explicit UQTestLocalTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("LocalTrait");
        m_shouldReplicate = false;
    }
};

// A replicated background trait that ends by itself on every machine.
class UQTestSelfEndingTrait : public UQTestRelayTrait
{
    DECLARE_CLASS(UQTestSelfEndingTrait, UQTestRelayTrait)

public:
    explicit UQTestSelfEndingTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("SelfEndingTrait");
        m_runInBackground = true;
        m_endDictatedByServer = false;
    }
};

// The game's hit reaction made to replicate, as a blueprint may: its own record checks apply.
class UQTestReplicatedHitReaction : public UQTrait_HitReaction
{
    DECLARE_CLASS(UQTestReplicatedHitReaction, UQTrait_HitReaction)

public:
    explicit UQTestReplicatedHitReaction(const FObjectInitializer& init) : Super(init) { m_shouldReplicate = true; }
};

// A pawn with one trait of each kind the server's checks tell apart.
class AQTraitCheckPawn : public AQTestPawn
{
    DECLARE_CLASS(AQTraitCheckPawn, AQTestPawn)

public:
    explicit AQTraitCheckPawn(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints = {UQTestRelayTrait::StaticClass(), UQTestBackgroundRelayTrait::StaticClass(), UQTestLocalTrait::StaticClass(),
                             UQTestSelfEndingTrait::StaticClass(), UQTestReplicatedHitReaction::StaticClass()};
    }
    static constexpr int32 Relay = 0, Background = 1, Local = 2, SelfEnding = 3, HitReaction = 4;
};

IMPLEMENT_CLASS(UQTestRelayTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestLocalTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestSelfEndingTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestReplicatedHitReaction, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTraitCheckPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestBackgroundRelayTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTraitTestPawn, "/Script/RKGameTests", CLASS_None)

class QPawnTraitsTest : public FQPawnTest
{
protected:
    void SetUp() override
    {
        FQPawnTest::SetUp();
        s_blockInitialStart = false;
    }
    void TearDown() override
    {
        s_blockInitialStart = false;
        FQPawnTest::TearDown();
    }
    // A trait pawn possessed by client 0, known to both clients.
    AQTraitTestPawn* SpawnOwnedPawn()
    {
        AQTraitTestPawn* pawn = SpawnPawn<AQTraitTestPawn>();
        ServerControllerOf(0)->Possess(pawn);
        TickFrames(5);
        return pawn;
    }
    template <typename T>
    T* SpawnAIPawn(const FVector& location)
    {
        T* pawn = SpawnPawn<T>(location);
        FActorSpawnParameters params;
        params.bNoFail = true;
        AAIController* brain = ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        brain->Possess(pawn);
        return pawn;
    }
    // Every trait's state and counts on the pawn, to compare before and after a call.
    static FString TraitEffects(const AQPawn* pawn)
    {
        if (!pawn) return "gone";
        FString out;
        for (const UQTrait* trait : pawn->m_traits)
        {
            out += FString::Printf("%s:%d", *trait->m_name.ToString(), static_cast<int32>(trait->m_state));
            if (const UQTestRelayTrait* counted = Cast<UQTestRelayTrait>(trait))
                out += FString::Printf("/%d/%d/%d", counted->m_starts, counted->m_unpacks, counted->m_finishes);
            if (const UQTrait_HitReaction* reaction = Cast<UQTrait_HitReaction>(trait)) out += FString::Printf("/%d", reaction->GetActivationCount());
            out += " ";
        }
        return out;
    }
    static UQTestRelayTrait* Counted(AQPawn* pawn, int32 index) { return pawn ? Cast<UQTestRelayTrait>(pawn->m_traits[index]) : nullptr; }
    static UQTestRelayTrait* Relay(AQPawn* pawn) { return pawn ? Cast<UQTestRelayTrait>(pawn->GetTraitByName(FName("RelayTrait"))) : nullptr; }
    static UQTestRelayTrait* Background(AQPawn* pawn)
    {
        return pawn ? Cast<UQTestRelayTrait>(pawn->GetTraitByName(FName("BackgroundTrait"))) : nullptr;
    }
};

TEST_F(QPawnTraitsTest, TheTraitArrayFollowsTheClassListOnEveryMachine)
{
    StartServer(1);
    AQTraitTestPawn* pawn = SpawnOwnedPawn();
    AQTraitTestPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    for (AQPawn* each : {static_cast<AQPawn*>(pawn), static_cast<AQPawn*>(copy)})
    {
        ASSERT_EQ(each->m_traits.Num(), 2);  // the empty class entry makes no trait
        EXPECT_EQ(each->GetTraitIndex(Relay(each)), 0);
        EXPECT_EQ(each->GetTraitIndex(Background(each)), 1);
        EXPECT_EQ(each->GetTraitAtIndex(1), Background(each));
        EXPECT_EQ(Relay(each)->GetOuter(), each);
    }
    EXPECT_EQ(pawn->GetTraitIndex(Relay(copy)), INDEX_NONE);

    // Two traits of one name: the first in class order answers every lookup.
    Background(pawn)->m_name = FName("RelayTrait");
    EXPECT_EQ(pawn->GetTraitByName(FName("RelayTrait")), pawn->m_traits[0]);
    EXPECT_TRUE(pawn->HasTrait(FName("RelayTrait")));
    EXPECT_FALSE(pawn->HasTrait(FName("Missing")));
    pawn->m_traits[1]->m_state = QTS_Background;
    EXPECT_FALSE(pawn->IsTraitRunningOnPawn(FName("RelayTrait")));
}

TEST_F(QPawnTraitsTest, AnOwnersStartComingBackIsNotRunAgainEvenByATraitThatMayRestart)
{
    // The owner's start returns with the server's multicast; a trait that may restart would run a
    // second time there if the multicast did not know who started it.
    StartServer(2);
    AQTraitTestPawn* pawn = SpawnOwnedPawn();
    AQTraitTestPawn* owner = FindClientCopy(0, pawn);
    AQTraitTestPawn* other = FindClientCopy(1, pawn);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(other, nullptr);
    for (AQPawn* each : {static_cast<AQPawn*>(pawn), static_cast<AQPawn*>(owner), static_cast<AQPawn*>(other)})
        Relay(each)->m_supportsEarlyRestart = true;
    FQS_TraitExecutionData data;
    ASSERT_TRUE(Relay(owner)->ActivateTrait(data));
    TickFrames(5);
    EXPECT_EQ(Relay(owner)->m_starts, 1);
    EXPECT_EQ(Relay(pawn)->m_starts, 1);
    EXPECT_EQ(Relay(other)->m_starts, 1);
}

TEST_F(QPawnTraitsTest, ATraitStartedOnTheOwningClientRunsEverywhereAndOnceOnThatClient)
{
    StartServer(2);
    AQTraitTestPawn* pawn = SpawnOwnedPawn();
    AQTraitTestPawn* owner = FindClientCopy(0, pawn);
    AQTraitTestPawn* other = FindClientCopy(1, pawn);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(owner->Role, ROLE_AutonomousProxy);

    FQS_TraitExecutionData data;
    ASSERT_TRUE(Relay(owner)->ActivateTrait(data));
    EXPECT_TRUE(data.m_createdOnClient);
    TickFrames(5);
    for (AQPawn* each : {static_cast<AQPawn*>(pawn), static_cast<AQPawn*>(owner), static_cast<AQPawn*>(other)})
    {
        EXPECT_TRUE(Relay(each)->IsTraitRunning()) << *each->GetName();
        EXPECT_EQ(Relay(each)->m_starts, 1) << *each->GetName();
        EXPECT_EQ(each->m_foregroundTrait, Relay(each));
    }

    // The runtime record: applied on the server and the other client, not sent back to its author.
    Relay(owner)->SendRuntimeData();
    TickFrames(5);
    EXPECT_EQ(Relay(pawn)->m_unpacks, 1);
    EXPECT_EQ(Relay(other)->m_unpacks, 1);
    EXPECT_EQ(Relay(owner)->m_unpacks, 0);

    // The finish goes by name to the server, which ends it everywhere; the owner ended it already.
    Relay(owner)->FinishTrait();
    EXPECT_FALSE(Relay(owner)->IsTraitRunning());
    TickFrames(5);
    for (AQPawn* each : {static_cast<AQPawn*>(pawn), static_cast<AQPawn*>(owner), static_cast<AQPawn*>(other)})
    {
        EXPECT_FALSE(Relay(each)->IsTraitRunning()) << *each->GetName();
        EXPECT_EQ(Relay(each)->m_finishes, 1) << *each->GetName();
        EXPECT_EQ(each->m_foregroundTrait, nullptr);
    }
}

// The owner runs its own start at once. Where the server dictates the end, a start the server refuses
// (by the relay's shared checks or the trait's own) would leave that copy waiting for ever: the
// server ends it.
TEST_F(QPawnTraitsTest, AnOwnersStartTheServerRefusesEndsOnTheOwnerOfATraitTheServerEnds)
{
    StartServer(2);
    AQTraitTestPawn* pawn = SpawnOwnedPawn();
    AQTraitTestPawn* owner = FindClientCopy(0, pawn);
    AQTraitTestPawn* other = FindClientCopy(1, pawn);
    ASSERT_TRUE(owner && other);
    ASSERT_EQ(owner->Role, ROLE_AutonomousProxy);
    AQPawn* everyone[] = {pawn, owner, other};
    auto runningOn = [&](UQTestRelayTrait* (*of)(AQPawn*)) {
        TArray<bool> out;
        for (AQPawn* each : everyone) out.Add(of(each)->IsTraitRunning());
        return out;
    };

    // the owner runs its start and sends a record the relay's shared checks refuse (a background
    // start of a foreground trait)
    FQS_TraitExecutionData local;
    ASSERT_TRUE(Relay(owner)->ActivateTraitLocally(local));
    FQS_TraitExecutionData misfit = local;
    misfit.m_startResult = QTSR_StartBackground;
    misfit.m_createdOnClient = true;
    owner->ServerOnActivatedTrait(owner->GetTraitIndex(Relay(owner)), misfit);
    TickFrames(5);
    EXPECT_EQ(runningOn(&Relay), (TArray<bool>{false, false, false}));
    EXPECT_EQ(Relay(owner)->m_finishes, 1);
    EXPECT_EQ(Relay(other)->m_starts, 0);

    // the trait's own check refuses it
    Background(pawn)->m_refuseClientStarts = true;
    FQS_TraitExecutionData plain;
    ASSERT_TRUE(Background(owner)->ActivateTrait(plain));
    TickFrames(5);
    EXPECT_EQ(runningOn(&Background), (TArray<bool>{false, false, false}));
    EXPECT_EQ(Background(owner)->m_finishes, 1);

    // one the server takes runs everywhere until the server ends it
    Background(pawn)->m_refuseClientStarts = false;
    ASSERT_TRUE(Background(owner)->ActivateTrait(plain));
    TickFrames(5);
    EXPECT_EQ(runningOn(&Background), (TArray<bool>{true, true, true}));
    Background(pawn)->FinishTrait();
    TickFrames(5);
    EXPECT_EQ(runningOn(&Background), (TArray<bool>{false, false, false}));
}

TEST_F(QPawnTraitsTest, AServerStartReachesEveryClientAndARunningTraitIsNotRestarted)
{
    StartServer(2);
    AQTraitTestPawn* pawn = SpawnOwnedPawn();
    FQS_TraitExecutionData data;
    ASSERT_TRUE(Relay(pawn)->ActivateTrait(data));
    EXPECT_FALSE(data.m_createdOnClient);
    TickFrames(5);
    for (int32 client = 0; client < 2; ++client)
    {
        AQTraitTestPawn* copy = FindClientCopy(client, pawn);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(Relay(copy)->IsTraitRunning());
        EXPECT_EQ(Relay(copy)->m_starts, 1);
    }

    // A second multicast of a running trait without early restart changes nothing on the clients.
    pawn->MulticastSendTraitExecutionData(0, data);
    TickFrames(5);
    EXPECT_EQ(Relay(FindClientCopy(1, pawn))->m_starts, 1);
    // With early restart it starts again there.
    Relay(FindClientCopy(1, pawn))->m_supportsEarlyRestart = true;
    pawn->MulticastSendTraitExecutionData(0, data);
    TickFrames(5);
    EXPECT_EQ(Relay(FindClientCopy(1, pawn))->m_starts, 2);
    EXPECT_EQ(Relay(pawn)->m_starts, 1);  // the server runs it already

    // An index that names no trait on a client is logged there and changes nothing.
    pawn->MulticastSendTraitFinishEvent(7);
    pawn->MulticastSendTraitExecutionData(-1, data);
    TickFrames(5);
    EXPECT_EQ(m_log.Count("AQPawn::MulticastSendTraitFinishEvent: no trait at index 7"), 2);
    EXPECT_EQ(m_log.Count("AQPawn::MulticastSendTraitExecutionData: no trait at index -1"), 2);
    EXPECT_TRUE(Relay(FindClientCopy(0, pawn))->IsTraitRunning());
}

TEST_F(QPawnTraitsTest, ALateJoinerStartsRunningTraitsFromTheInitialState)
{
    StartServer(1);
    AQTraitTestPawn* pawn = SpawnOwnedPawn();
    FQS_TraitExecutionData foreground, background;
    ASSERT_TRUE(Relay(pawn)->ActivateTrait(foreground));
    ASSERT_TRUE(Background(pawn)->ActivateTrait(background));
    EXPECT_EQ(background.m_startResult, QTSR_StartBackground);
    TickFrames(3);

    const int32 late = AddClient();
    TickFrames(5);
    AQTraitTestPawn* copy = FindClientCopy(late, pawn);
    ASSERT_NE(copy, nullptr);
    struct FCase
    {
        UQTestRelayTrait* m_trait;
        QE_TraitStartResult m_start;
    } cases[] = {{Relay(copy), QTSR_StartForegroundInterruptCurrent}, {Background(copy), QTSR_StartBackground}};
    for (const FCase& c : cases)
    {
        ASSERT_NE(c.m_trait, nullptr);
        EXPECT_TRUE(c.m_trait->IsTraitRunning()) << *c.m_trait->m_name.ToString();
        EXPECT_EQ(c.m_trait->m_starts, 1);
        EXPECT_EQ(c.m_trait->m_unpacks, 1);  // the runtime record came with it
        EXPECT_EQ(c.m_trait->m_traitExecutionData.m_startResult, c.m_start);
    }
    EXPECT_EQ(copy->m_foregroundTrait, Relay(copy));
    EXPECT_TRUE(copy->m_backgroundTraits.Contains(Background(copy)));
    EXPECT_TRUE(copy->m_initialTraitReplicationData.IsEmpty());
}

TEST_F(QPawnTraitsTest, ATraitThatCannotStartYetMakesTheLateJoinerAskAgainEverySecond)
{
    StartServer(1);
    AQTraitTestPawn* pawn = SpawnOwnedPawn();
    FQS_TraitExecutionData data;
    ASSERT_TRUE(Relay(pawn)->ActivateTrait(data));
    s_blockInitialStart = true;
    const int32 late = AddClient();
    TickFrames(3);
    AQTraitTestPawn* copy = FindClientCopy(late, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(Relay(copy)->IsTraitRunning());
    ASSERT_EQ(copy->m_initialTraitReplicationData.Num(), 1);

    // The requests keep coming while the trait can not start; the queue is replaced by each reply.
    AdvanceSeconds(2.5f);
    EXPECT_FALSE(Relay(copy)->IsTraitRunning());
    EXPECT_EQ(copy->m_initialTraitReplicationData.Num(), 1);

    s_blockInitialStart = false;
    AdvanceSeconds(1.5f);
    EXPECT_TRUE(Relay(copy)->IsTraitRunning());
    EXPECT_EQ(Relay(copy)->m_starts, 1);
    EXPECT_TRUE(copy->m_initialTraitReplicationData.IsEmpty());
}

TEST_F(QPawnTraitsTest, AnInitialEntryNamingNoTraitIsLoggedAndKeptWithoutRetry)
{
    StartServer(0);
    AQTraitTestPawn* pawn = SpawnPawn<AQTraitTestPawn>();
    FQS_TraitInitialReplicationData unknown, nameless;
    unknown.m_traitName = FName("Unknown");
    pawn->m_initialTraitReplicationData = {unknown, nameless};
    FLogCapture log;
    pawn->OnRep_InitialTraitStateArray();
    // names keep the case they were first made with, perhaps by another test
    EXPECT_EQ(log.Count("AQPawn::TryStartInitiallyReplicatedTraits: no trait with name " + unknown.m_traitName.ToString(), "LogQPawn", ELogVerbosity::Error), 1);
    ASSERT_EQ(pawn->m_initialTraitReplicationData.Num(), 1);  // the nameless one is dropped
    EXPECT_FALSE(ServerWorld()->GetTimerManager().TimerExists(pawn->m_requestTraitInitialDataTimer));

    pawn->OnReceivedUpdatedTraitInitialReplicationData({nameless});
    EXPECT_EQ(log.Count("AQPawn::OnReceivedUpdatedTraitInitialReplicationData: Trait with no name!", "LogQTrait"), 1);
}

TEST_F(QPawnTraitsTest, AnOutOfRangeTraitIndexIsRefusedAndTheSenderStays)
{
    struct FCase
    {
        const char* m_path;
        bool m_viaController;
        bool m_runtime;
    } cases[] = {
        {"pawn start", false, false},
        {"pawn runtime", false, true},
        {"controller start", true, false},
        {"controller runtime", true, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_path);
        TearDown();
        SetUp();
        StartServer(2);
        AQTraitTestPawn* pawn = SpawnOwnedPawn();
        AQTraitTestPawn* owner = FindClientCopy(0, pawn);
        AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(controller, nullptr);
        const FString before = TraitEffects(pawn) + TraitEffects(FindClientCopy(1, pawn));
        for (int32 index : {-1, 2})
        {
            if (c.m_viaController && c.m_runtime)
                controller->ServerReplicateTraitRuntimeData(owner, index, FQS_TraitRuntimeData());
            else if (c.m_viaController)
                controller->ServerOnActivatedTrait(owner, index, FQS_TraitExecutionData());
            else if (c.m_runtime)
                owner->ServerReplicateTraitRuntimeData(index, FQS_TraitRuntimeData());
            else
                owner->ServerOnActivatedTrait(index, FQS_TraitExecutionData());
        }
        TickFrames(5);
        EXPECT_EQ(TraitEffects(pawn) + TraitEffects(FindClientCopy(1, pawn)), before);
        UNetConnection* connection = ServerConnectionOf(0);
        ASSERT_NE(connection, nullptr);
        EXPECT_TRUE(connection->IsOpen()) << "a refusal is counted, not a disconnect";
    }
}

TEST_F(QPawnTraitsTest, TheControllersRelaysRefuseAnotherPlayersPawn)
{
    StartServer(2);
    AQTraitTestPawn* pawn = SpawnOwnedPawn();
    AQTraitTestPawn* foreign = FindClientCopy(1, pawn);
    AQPlayerController* intruder = Cast<AQPlayerController>(ClientController(1));
    ASSERT_NE(foreign, nullptr);
    ASSERT_NE(intruder, nullptr);
    // the intruder has a pawn of its own right beside the other player's
    AQTraitTestPawn* intruderPawn = SpawnPawn<AQTraitTestPawn>(pawn->GetActorLocation() + FVector(200.0f, 0.0f, 0.0f));
    ServerControllerOf(1)->Possess(intruderPawn);
    TickFrames(5);

    // A start through another player's controller: refused and logged, the trait stays idle.
    intruder->ServerOnActivatedTrait(foreign, 0, FQS_TraitExecutionData());
    intruder->ServerSendToRagdollForDuration(foreign, QRA_Gameplay, 5.0f, 1.0f);
    intruder->ServerTakeStabilityDamage(foreign, 50.0f, nullptr, FVector::ZeroVector, FVector::ForwardVector, NAME_None, nullptr, true);
    TickFrames(5);
    EXPECT_FALSE(Relay(pawn)->IsTraitRunning());
    EXPECT_EQ(pawn->m_ragdollAuthorization, QRA_None);
    EXPECT_FLOAT_EQ(pawn->GetLastStabilityDamage(), 0.0f);
    EXPECT_EQ(m_log.Count("which belongs to another player"), 3);

    // A running trait can not be ended by the intruder either.
    FQS_TraitExecutionData data;
    ASSERT_TRUE(Relay(pawn)->ActivateTrait(data));
    TickFrames(3);
    intruder->ServerFinishTrait(foreign, FName("RelayTrait"));
    TickFrames(5);
    EXPECT_TRUE(Relay(pawn)->IsTraitRunning());

    // The owner's controller reaches its own pawn.
    AQPlayerController* owner = Cast<AQPlayerController>(ClientController(0));
    owner->ServerFinishTrait(FindClientCopy(0, pawn), FName("RelayTrait"));
    owner->ServerSendToRagdollForDuration(FindClientCopy(0, pawn), QRA_Gameplay, 5.0f, 1.0f);
    TickFrames(5);
    EXPECT_FALSE(Relay(pawn)->IsTraitRunning());
    EXPECT_EQ(pawn->m_ragdollAuthorization, QRA_Gameplay);

    // A death's ragdoll is the server's to decide, through the pawn's own call too.
    FindClientCopy(0, pawn)->ServerSendToRagdollForDuration(QRA_Death, 5.0f, 1.0f);
    TickFrames(5);
    EXPECT_EQ(pawn->m_ragdollAuthorization, QRA_Gameplay);
    EXPECT_GE(m_log.Count("which a client may not ask for", "LogQRagdoll", ELogVerbosity::Warning), 1);
}

TEST_F(QPawnTraitsTest, AnAIPawnsTraitsAndRagdollGoThroughTheRelayWhenTheServerAllowsIt)
{
    StartServer(2);
    AQTraitTestPawn* own = SpawnOwnedPawn();
    // an AI pawn beside client 0's pawn
    AQTraitTestPawn* ai = SpawnPawn<AQTraitTestPawn>(own->GetActorLocation() + FVector(300.0f, 0.0f, 0.0f));
    FActorSpawnParameters params;
    params.bNoFail = true;
    AAIController* brain = ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    brain->Possess(ai);
    TickFrames(5);
    AQTraitTestPawn* seen = FindClientCopy(0, ai);
    AQTraitTestPawn* bystander = FindClientCopy(1, ai);
    ASSERT_NE(seen, nullptr);
    ASSERT_NE(bystander, nullptr);
    ASSERT_EQ(seen->Role, ROLE_SimulatedProxy);

    // client 0's pawn runs a trait the server paired with the AI pawn; pawns no trait involves are
    // refused below
    Background(own)->m_serverPartner = ai;
    FQS_TraitExecutionData against;
    ASSERT_TRUE(Background(own)->ActivateTrait(against));
    TickFrames(5);

    // a start on client 0: asked for through its controller, run once the server agreed
    FQS_TraitExecutionData data;
    EXPECT_FALSE(Relay(seen)->ActivateTrait(data)) << "not started before the server agreed";
    EXPECT_FALSE(Relay(seen)->IsTraitRunning());
    TickFrames(5);
    for (AQPawn* each : {static_cast<AQPawn*>(ai), static_cast<AQPawn*>(seen), static_cast<AQPawn*>(bystander)})
    {
        EXPECT_TRUE(Relay(each)->IsTraitRunning()) << *each->GetName();
        EXPECT_EQ(Relay(each)->m_starts, 1) << *each->GetName();
    }
    // the finish by name through the relay
    AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
    controller->ServerFinishTrait(seen, FName("RelayTrait"));
    TickFrames(5);
    EXPECT_FALSE(Relay(ai)->IsTraitRunning());
    EXPECT_FALSE(Relay(seen)->IsTraitRunning());

    // a timed ragdoll after client 0's hit, which the server took (given here by hand); the client
    // waits for the server
    ai->TakeStabilityDamage(1.0f, ServerControllerOf(0), own, ai->GetActorLocation(), FVector::ForwardVector, NAME_None, nullptr, false);
    seen->SendToRagdollForDurationReplicated(QRA_Gameplay, 5.0f, 1.0f);
    EXPECT_EQ(seen->m_ragdollAuthorization, QRA_None);
    TickFrames(5);
    EXPECT_EQ(ai->m_ragdollAuthorization, QRA_Gameplay);
    EXPECT_EQ(seen->m_ragdollAuthorization, QRA_Gameplay);

    // What the server refuses happens nowhere: a death's ragdoll, a pawn out of reach.
    struct FCase
    {
        const char* m_what;
        FVector m_offset;
        QE_RagdollAuthorization m_authorization;
        const char* m_log;
    } cases[] = {
        {"a death's ragdoll", FVector(300.0f, 0.0f, 0.0f), QRA_Death, "which a client may not ask for"},
        {"out of reach", FVector(controller->m_relayRange + 500.0f, 0.0f, 0.0f), QRA_Gameplay, "farther than"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AQTraitTestPawn* other = SpawnPawn<AQTraitTestPawn>(own->GetActorLocation() + c.m_offset);
        AAIController* otherBrain = ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        otherBrain->Possess(other);
        TickFrames(5);
        AQTraitTestPawn* copy = FindClientCopy(0, other);
        ASSERT_NE(copy, nullptr);
        m_log.Clear();
        copy->SendToRagdollForDurationReplicated(c.m_authorization, 5.0f, 1.0f);
        FQS_TraitExecutionData start;
        Relay(copy)->ActivateTrait(start);
        TickFrames(5);
        EXPECT_EQ(other->m_ragdollAuthorization, QRA_None);
        EXPECT_EQ(copy->m_ragdollAuthorization, QRA_None);
        EXPECT_GE(m_log.Count(c.m_log, "LogQPlayerController", ELogVerbosity::Warning), 1);
        // no trait involves this pawn: its trait start is refused, whatever the range
        EXPECT_FALSE(Relay(other)->IsTraitRunning());
        EXPECT_FALSE(Relay(copy)->IsTraitRunning());
        EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refusal is logged, the player stays";
    }
}

// Another pawn falls to a client's ragdoll only after a hit of that player's the server took on it,
// and no more often than the relay's budget; both refusals are logged, not counted.
TEST_F(QPawnTraitsTest, ARelayedRagdollNeedsTheCallersRecentServerHitAndKeepsToItsBudget)
{
    StartServer(1);
    AQTraitTestPawn* own = SpawnOwnedPawn();
    AQPlayerController* server = Cast<AQPlayerController>(ServerControllerOf(0));
    AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
    ASSERT_TRUE(server && controller);
    server->m_maxRelayedRagdollsPerSecond = 2.0f;
    ServerDriver()->MaxRefusedCalls = 5;
    TArray<AQTraitTestPawn*> ais;
    for (int32 i = 0; i < 4; ++i) ais.Add(SpawnAIPawn<AQTraitTestPawn>(own->GetActorLocation() + FVector(200.0f, 150.0f * i, 0.0f)));
    TickFrames(5);
    auto ragdoll = [&](AQTraitTestPawn* ai) {
        controller->ServerSendToRagdollForDuration(FindClientCopy(0, ai), QRA_Gameplay, 5.0f, 1.0f);
        TickFrames(3);
        return ai->m_ragdollAuthorization == QRA_Gameplay;
    };
    auto hit = [&](AQTraitTestPawn* ai, AController* by) {
        ai->TakeStabilityDamage(1.0f, by, by ? by->GetPawn() : nullptr, ai->GetActorLocation(), FVector::ForwardVector, NAME_None, nullptr, false);
    };

    // no hit at all, and another's hit (an AI brain's): refused, 200 times over without a close
    FActorSpawnParameters params;
    params.bNoFail = true;
    AAIController* otherHitter = ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    hit(ais[1], otherHitter);
    for (int32 i = 0; i < 200; ++i)
    {
        controller->ServerSendToRagdollForDuration(FindClientCopy(0, ais[i % 2]), QRA_Gameplay, 5.0f, 1.0f);
        if (i % 20 == 19) TickFrames(1);
    }
    TickFrames(3);
    EXPECT_EQ(ais[0]->m_ragdollAuthorization, QRA_None);
    EXPECT_EQ(ais[1]->m_ragdollAuthorization, QRA_None);
    EXPECT_GE(m_log.Count("which it has not hit within"), 1);
    ASSERT_NE(ServerConnectionOf(0), nullptr);

    // the caller's own hit: taken while recent, not once it is old
    hit(ais[0], server);
    EXPECT_TRUE(ragdoll(ais[0]));
    hit(ais[2], server);
    AdvanceSeconds(server->m_relayedRagdollHitSeconds + 0.5f);
    EXPECT_FALSE(ragdoll(ais[2]));

    // the budget: two a second (past the refusal log's interval, so that its line shows)
    AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds));
    for (AQTraitTestPawn* ai : ais) hit(ai, server);
    int32 taken = 0;
    for (int32 i = 1; i < 4; ++i) taken += ragdoll(ais[i]) ? 1 : 0;
    EXPECT_EQ(taken, 2);
    EXPECT_GE(m_log.Count("ragdolls per second"), 1);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

// A running trait's records may be the client's own (a target it points at): naming another player's
// pawn there opens no relay to that pawn's traits.
TEST_F(QPawnTraitsTest, ARecordNamingAnotherPlayersPawnOpensNoRelayToItsTraits)
{
    using P = AQTraitCheckPawn;
    StartServer(2);
    P* pawns[2] = {SpawnPawn<P>(), SpawnPawn<P>(FVector(200.0f, 0.0f, 0.0f))};
    for (int32 i = 0; i < 2; ++i) ServerControllerOf(i)->Possess(pawns[i]);
    TickFrames(5);
    // player 1's gesture runs; player 0's client pointed at player 1 (its own records name him)
    FQS_TraitExecutionData gesture;
    ASSERT_TRUE(pawns[1]->m_traits[P::Relay]->ActivateTrait(gesture));
    FQS_TraitExecutionData pointing;
    pointing.m_actorParam1 = pawns[1];
    ASSERT_TRUE(pawns[0]->m_traits[P::Background]->ActivateTrait(pointing));
    FQS_TraitRuntimeData naming;
    naming.m_actorParam1 = pawns[1];
    pawns[0]->m_traits[P::Background]->ApplyRuntimeData(naming);
    TickFrames(5);
    EXPECT_FALSE(pawns[0]->IsInteractingThroughTraits(pawns[1]));
    AQPlayerController* player0 = Cast<AQPlayerController>(ClientController(0));
    P* foreign = FindClientCopy(0, pawns[1]);
    ASSERT_TRUE(player0 && foreign);
    m_log.Clear();
    player0->ServerFinishTrait(foreign, FName("RelayTrait"));
    TickFrames(5);
    EXPECT_TRUE(pawns[1]->m_traits[P::Relay]->IsTraitRunning()) << "player 0 does not end player 1's gesture";
    pawns[1]->m_traits[P::Relay]->ForceFinishTrait();
    TickFrames(5);
    player0->ServerOnActivatedTrait(foreign, P::Relay, FQS_TraitExecutionData());
    TickFrames(5);
    EXPECT_FALSE(pawns[1]->m_traits[P::Relay]->IsTraitRunning()) << "nor starts it";
    EXPECT_EQ(Counted(pawns[1], P::Relay)->m_starts, 1);
    EXPECT_GE(m_log.Count("no trait of either pawn involves the other"), 2);
}

// Every trait call of a client that does not fit is refused: nothing changes on the server, nothing
// reaches another client, and the sender stays connected (a refusal is counted, not fatal).
TEST_F(QPawnTraitsTest, TraitCallsThatDoNotFitChangeNothingAndReachNobody)
{
    using P = AQTraitCheckPawn;
    StartServer(2);
    P* own = SpawnPawn<P>();
    ServerControllerOf(0)->Possess(own);
    P* otherPlayers = SpawnPawn<P>(FVector(200.0f, 0.0f, 0.0f));
    ServerControllerOf(1)->Possess(otherPlayers);
    P* ai = SpawnAIPawn<P>(FVector(300.0f, 0.0f, 0.0f));        // own's background trait runs against it
    P* stranger = SpawnAIPawn<P>(FVector(400.0f, 0.0f, 0.0f));  // beside, but nothing involves it
    TickFrames(5);
    FQS_TraitExecutionData against;
    against.m_actorParam1 = ai;
    ASSERT_TRUE(own->m_traits[P::Background]->ActivateTrait(against));
    // running traits a stray finish would end
    FQS_TraitExecutionData plain;
    ASSERT_TRUE(own->m_traits[P::SelfEnding]->ActivateTrait(plain));
    FQS_TraitExecutionData otherRelay;
    ASSERT_TRUE(otherPlayers->m_traits[P::Relay]->ActivateTrait(otherRelay));
    TickFrames(5);
    P* ownCopy = FindClientCopy(0, own);
    P* otherCopy = FindClientCopy(0, otherPlayers);
    P* aiCopy = FindClientCopy(0, ai);
    P* strangerCopy = FindClientCopy(0, stranger);
    AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
    ASSERT_TRUE(ownCopy && otherCopy && aiCopy && strangerCopy && controller);
    ASSERT_EQ(ownCopy->Role, ROLE_AutonomousProxy);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // as the owning client sends them: resolved and marked as its own
    auto ownerStart = [](uint8 result) {
        FQS_TraitExecutionData data;
        data.m_startResult = result;
        data.m_createdOnClient = true;
        return data;
    };
    auto ownerRuntime = [] {
        FQS_TraitRuntimeData data;
        data.m_createdOnClient = true;
        return data;
    };
    FQS_TraitExecutionData relayStart;  // as a client asks for a pawn it does not control
    FQS_TraitExecutionData nanRotator = ownerStart(QTSR_StartForeground);
    nanRotator.m_rotParam1 = FRotator(10.0f, nan, 0.0f);
    FQS_TraitExecutionData infiniteFloat = ownerStart(QTSR_StartForeground);
    infiniteFloat.m_floatParam1 = inf;
    FQS_TraitExecutionData nanVector = ownerStart(QTSR_StartForeground);
    nanVector.m_vecParam2 = FVector(nan, 0.0f, 0.0f);
    FQS_TraitRuntimeData nanRuntimeRotator = ownerRuntime();
    nanRuntimeRotator.m_rotParam1 = FRotator(0.0f, 5.0f, nan);
    FQS_TraitRuntimeData infiniteStamp = ownerRuntime();
    infiniteStamp.m_replicationTimeStamp = inf;
    FQS_TraitExecutionData notMarked = ownerStart(QTSR_StartForeground);
    notMarked.m_createdOnClient = false;
    FQS_TraitExecutionData relayMarked = relayStart;
    relayMarked.m_createdOnClient = true;
    FQS_TraitExecutionData backgroundForeground = relayStart;
    backgroundForeground.m_startResult = QTSR_StartForeground;
    FQS_TraitExecutionData highLevel = ownerStart(QTSR_StartForeground);
    highLevel.m_byteParam1 = 1;  // the test pawn has no stability levels beyond 0
    FQS_TraitExecutionData noDamageType = ownerStart(QTSR_StartForeground);
    noDamageType.m_objectParam1 = aiCopy;

    struct FCase
    {
        const char* m_what;
        std::function<void()> m_send;
    };
    const FCase cases[] = {
        {"another player's pawn, start", [&] { controller->ServerOnActivatedTrait(otherCopy, P::Background, relayStart); }},
        {"another player's pawn, runtime", [&] { controller->ServerReplicateTraitRuntimeData(otherCopy, P::Relay, FQS_TraitRuntimeData()); }},
        {"another player's pawn, finish", [&] { controller->ServerFinishTrait(otherCopy, FName("RelayTrait")); }},
        {"an AI pawn nothing involves, start", [&] { controller->ServerOnActivatedTrait(strangerCopy, P::Relay, relayStart); }},
        {"an AI pawn nothing involves, runtime", [&] { controller->ServerReplicateTraitRuntimeData(strangerCopy, P::Relay, FQS_TraitRuntimeData()); }},
        {"index -1", [&] { ownCopy->ServerOnActivatedTrait(-1, ownerStart(QTSR_StartForeground)); }},
        {"index past the end", [&] { ownCopy->ServerOnActivatedTrait(5, ownerStart(QTSR_StartForeground)); }},
        {"index past the end, relayed", [&] { controller->ServerOnActivatedTrait(aiCopy, 5, relayStart); }},
        {"index past the end, runtime", [&] { ownCopy->ServerReplicateTraitRuntimeData(7, ownerRuntime()); }},
        {"a trait that does not replicate, start", [&] { ownCopy->ServerOnActivatedTrait(P::Local, ownerStart(QTSR_StartForeground)); }},
        {"a trait that does not replicate, runtime", [&] { ownCopy->ServerReplicateTraitRuntimeData(P::Local, ownerRuntime()); }},
        {"an owner's start it did not resolve", [&] { ownCopy->ServerOnActivatedTrait(P::Relay, ownerStart(QTSR_Invalid)); }},
        {"a failed start", [&] { ownCopy->ServerOnActivatedTrait(P::Relay, ownerStart(QTSR_StartFailure)); }},
        {"a start result that is none", [&] { ownCopy->ServerOnActivatedTrait(P::Relay, ownerStart(QTSR_MAX)); }},
        {"a start result of 200", [&] { ownCopy->ServerOnActivatedTrait(P::Relay, ownerStart(200)); }},
        {"a background start of a foreground trait", [&] { ownCopy->ServerOnActivatedTrait(P::Relay, ownerStart(QTSR_StartBackground)); }},
        {"a foreground start of a background trait", [&] { controller->ServerOnActivatedTrait(aiCopy, P::Background, backgroundForeground); }},
        {"a restart of a trait that can not restart early", [&] { ownCopy->ServerOnActivatedTrait(P::Relay, ownerStart(QTSR_StartForegroundRestartSelf)); }},
        {"a rotator that is no number", [&] { ownCopy->ServerOnActivatedTrait(P::Relay, nanRotator); }},
        {"an infinite float", [&] { ownCopy->ServerOnActivatedTrait(P::Relay, infiniteFloat); }},
        {"a vector that is no number, as the call's body gets it", [&] { own->HandleClientTraitStart(own, P::Relay, nanVector, true); }},
        {"a runtime rotator that is no number", [&] { ownCopy->ServerReplicateTraitRuntimeData(P::Relay, nanRuntimeRotator); }},
        {"an infinite runtime time stamp", [&] { ownCopy->ServerReplicateTraitRuntimeData(P::Relay, infiniteStamp); }},
        {"an owner's start marked as another client's", [&] { ownCopy->ServerOnActivatedTrait(P::Relay, notMarked); }},
        {"an owner's runtime record marked as another client's", [&] { ownCopy->ServerReplicateTraitRuntimeData(P::Relay, FQS_TraitRuntimeData()); }},
        {"a relayed start marked as the owner's", [&] { controller->ServerOnActivatedTrait(aiCopy, P::Relay, relayMarked); }},
        {"a relayed runtime record marked as the owner's", [&] { controller->ServerReplicateTraitRuntimeData(aiCopy, P::Relay, ownerRuntime()); }},
        {"a finish of a trait that ends by itself", [&] { ownCopy->ServerFinishTrait(FName("SelfEndingTrait")); }},
        {"a finish of a trait that ends by itself, relayed", [&] { controller->ServerFinishTrait(ownCopy, FName("SelfEndingTrait")); }},
        {"a finish of a trait the pawn lacks", [&] { ownCopy->ServerFinishTrait(FName("NoSuchTrait")); }},
        {"a hit reaction at a stability level the pawn lacks", [&] { ownCopy->ServerOnActivatedTrait(P::HitReaction, highLevel); }},
        {"a hit reaction whose damage type is none", [&] { ownCopy->ServerOnActivatedTrait(P::HitReaction, noDamageType); }},
    };
    const P* pawns[] = {own, otherPlayers, ai, stranger};
    auto effects = [&] {
        FString out;
        for (const P* pawn : pawns)
            out += TraitEffects(pawn) + "| " + TraitEffects(FindClientCopy(0, pawn)) + "| " + TraitEffects(FindClientCopy(1, pawn)) + "\n";
        return out;
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        const FString before = effects();
        c.m_send();
        TickFrames(5);
        EXPECT_EQ(effects(), before);
        for (int32 client : {0, 1})
        {
            UNetConnection* connection = ServerConnectionOf(client);
            ASSERT_NE(connection, nullptr);
            EXPECT_TRUE(connection->IsOpen());
        }
    }
}

// What fits still reaches everybody: the own pawn's records through its own calls, and an involved
// pawn's through the controller, in either direction of the involvement.
TEST_F(QPawnTraitsTest, TraitCallsForTheOwnOrAnInvolvedPawnReachEverybody)
{
    using P = AQTraitCheckPawn;
    StartServer(2);
    P* own = SpawnPawn<P>();
    ServerControllerOf(0)->Possess(own);
    P* ai = SpawnAIPawn<P>(FVector(300.0f, 0.0f, 0.0f));
    P* attacker = SpawnAIPawn<P>(FVector(-300.0f, 0.0f, 0.0f));
    TickFrames(5);
    // pairings the server made itself, either way: the player's pawn with the AI pawn, the attacker
    // with the player's pawn
    Counted(own, P::Background)->m_serverPartner = ai;
    FQS_TraitExecutionData against;
    ASSERT_TRUE(own->m_traits[P::Background]->ActivateTrait(against));
    Counted(attacker, P::Background)->m_serverPartner = own;
    FQS_TraitExecutionData plain;
    ASSERT_TRUE(attacker->m_traits[P::Background]->ActivateTrait(plain));
    TickFrames(5);
    P* ownCopy = FindClientCopy(0, own);
    AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
    ASSERT_TRUE(ownCopy && controller);
    auto everywhere = [&](P* pawn, int32 index, auto field) {
        return TArray<int32>{field(Counted(pawn, index)), field(Counted(FindClientCopy(0, pawn), index)), field(Counted(FindClientCopy(1, pawn), index))};
    };
    auto starts = [](const UQTestRelayTrait* t) { return t->m_starts; };
    auto unpacks = [](const UQTestRelayTrait* t) { return t->m_unpacks; };
    auto finishes = [](const UQTestRelayTrait* t) { return t->m_finishes; };

    // the own pawn: server and the other client; the owner ignores its own record coming back
    FQS_TraitExecutionData start;
    start.m_startResult = QTSR_StartForeground;
    start.m_createdOnClient = true;
    ownCopy->ServerOnActivatedTrait(P::Relay, start);
    TickFrames(5);
    EXPECT_EQ(everywhere(own, P::Relay, starts), (TArray<int32>{1, 0, 1}));
    FQS_TraitRuntimeData runtime;
    runtime.m_createdOnClient = true;
    runtime.m_byteParam1 = 3;
    ownCopy->ServerReplicateTraitRuntimeData(P::Relay, runtime);
    TickFrames(5);
    EXPECT_EQ(everywhere(own, P::Relay, unpacks), (TArray<int32>{1, 0, 1}));
    EXPECT_EQ(own->m_traits[P::Relay]->m_traitRuntimeData.m_byteParam1, 3);
    ownCopy->ServerFinishTrait(FName("RelayTrait"));
    TickFrames(5);
    EXPECT_EQ(everywhere(own, P::Relay, finishes), (TArray<int32>{1, 0, 1}));

    // the hit reaction's own bounds let a level the pawn has through
    FQS_TraitExecutionData reaction = start;
    reaction.m_byteParam1 = 0;
    ownCopy->ServerOnActivatedTrait(P::HitReaction, reaction);
    TickFrames(5);
    EXPECT_EQ(Cast<UQTrait_HitReaction>(own->m_traits[P::HitReaction])->GetActivationCount(), 1);
    EXPECT_EQ(Cast<UQTrait_HitReaction>(FindClientCopy(1, own)->m_traits[P::HitReaction])->GetActivationCount(), 1);

    // pawns the player's pawn is involved with, either way: everybody, the sender included
    for (P* involved : {ai, attacker})
    {
        SCOPED_TRACE(*involved->GetName());
        P* copy = FindClientCopy(0, involved);
        ASSERT_NE(copy, nullptr);
        controller->ServerOnActivatedTrait(copy, P::Relay, FQS_TraitExecutionData());
        TickFrames(5);
        EXPECT_EQ(everywhere(involved, P::Relay, starts), (TArray<int32>{1, 1, 1}));
        controller->ServerReplicateTraitRuntimeData(copy, P::Relay, FQS_TraitRuntimeData());
        TickFrames(5);
        EXPECT_EQ(everywhere(involved, P::Relay, unpacks), (TArray<int32>{1, 1, 1}));
        controller->ServerFinishTrait(copy, FName("RelayTrait"));
        TickFrames(5);
        EXPECT_EQ(everywhere(involved, P::Relay, finishes), (TArray<int32>{1, 1, 1}));
    }
}

// The catch-up answer comes for a pawn of the game, at most the controller's budget a second.
TEST_F(QPawnTraitsTest, CatchUpRequestsAreAnsweredWithinTheirBudget)
{
    StartServer(1);
    AQTraitTestPawn* own = SpawnOwnedPawn();
    AQTraitTestPawn* ai = SpawnAIPawn<AQTraitTestPawn>(FVector(300.0f, 0.0f, 0.0f));
    TickFrames(5);
    FQS_TraitExecutionData data;
    ASSERT_TRUE(Relay(ai)->ActivateTrait(data));
    TickFrames(5);
    AQTraitTestPawn* copy = FindClientCopy(0, ai);
    ASSERT_NE(copy, nullptr);
    // the client's copy waits for more data, so that each answer is looked at once
    Relay(copy)->CancelTrait();
    s_blockInitialStart = true;
    Cast<AQPlayerController>(ServerControllerOf(0))->m_maxTraitCatchUpRequestsPerSecond = 2.0f;
    AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(controller, nullptr);
    const int32 before = Relay(copy)->m_dataChecks;
    for (int32 i = 0; i < 5; ++i) controller->ServerGetUpdatedTraitInitialReplicationData(copy);
    controller->ServerGetUpdatedTraitInitialReplicationData(nullptr);
    TickFrames(5);
    EXPECT_EQ(Relay(copy)->m_dataChecks - before, 2) << "two answers, three refused";
    EXPECT_FALSE(Relay(copy)->IsTraitRunning());
    ASSERT_NE(ServerConnectionOf(0), nullptr);
    EXPECT_TRUE(ServerConnectionOf(0)->IsOpen());
    (void)own;
}

// The aligned attacker keeps its victim outside the records: while it runs, the two pawns are
// involved with each other (either way round), and no longer once it ended.
TEST_F(QPawnTraitsTest, AnAlignedAttackInvolvesItsVictimWhileItRuns)
{
    StartServer(0);
    AQAlignedAttackTestPawn* attacker = SpawnPawn<AQAlignedAttackTestPawn>();
    AQAlignedAttackTestPawn* victim = SpawnPawn<AQAlignedAttackTestPawn>(FVector(100.0f, 0.0f, 0.0f));
    AQAlignedAttackTestPawn* bystander = SpawnPawn<AQAlignedAttackTestPawn>(FVector(200.0f, 0.0f, 0.0f));
    EXPECT_FALSE(attacker->IsInteractingThroughTraits(victim));
    ASSERT_TRUE(attacker->AttackerTrait()->StartAlignedAttack(UQAlignedMeleeAttack::StaticClass(), victim, victim->GetActorLocation(), FRotator::ZeroRotator));
    EXPECT_TRUE(attacker->IsInteractingThroughTraits(victim));
    EXPECT_TRUE(victim->IsInteractingThroughTraits(attacker));
    EXPECT_FALSE(attacker->IsInteractingThroughTraits(bystander));
    EXPECT_FALSE(bystander->IsInteractingThroughTraits(victim));
    attacker->AttackerTrait()->ForceFinishTrait();
    EXPECT_FALSE(attacker->IsInteractingThroughTraits(victim));
}

// The melee trait's own bounds on a client's record: an attack class, a weapon slot, a play rate.
TEST_F(QPawnTraitsTest, AMeleeRecordMustNameAnAttackASlotAndARate)
{
    StartServer(0);
    AQTraitTestPawn* pawn = SpawnPawn<AQTraitTestPawn>();
    UQTrait_Melee* melee = NewObject<UQTrait_Melee>(pawn, UQTrait_Melee::StaticClass(), NAME_None);
    ASSERT_NE(melee, nullptr);
    struct FCase
    {
        const char* m_what;
        UObject* m_attack;
        int32 m_slot;
        float m_rate;
        bool m_accepted;
    } cases[] = {
        {"a melee attack", UQMeleeAttack::StaticClass(), QIST_MainHand, 1.0f, true},
        {"no item", nullptr, -1, 1.5f, true},
        {"a class that is no attack", UQTrait::StaticClass(), QIST_MainHand, 1.0f, false},
        {"an object that is no class", pawn, QIST_MainHand, 1.0f, false},
        {"a slot below -1", nullptr, -2, 1.0f, false},
        {"a slot past the last", nullptr, QIST_Num, 1.0f, false},
        {"no play rate", nullptr, -1, 0.0f, false},
        {"a play rate that is no number", nullptr, -1, std::numeric_limits<float>::quiet_NaN(), false},
        {"a play rate beyond the bound", nullptr, -1, UQTrait_Melee::kMaxClientPlayRate * 2.0f, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        FQS_TraitExecutionData data;
        data.m_objectParam1 = c.m_attack;
        data.m_intParam1 = c.m_slot;
        data.m_floatParam1 = c.m_rate;
        EXPECT_EQ(melee->AcceptClientStart(nullptr, data), c.m_accepted);
    }
}

TEST_F(QPawnTraitsTest, NotifiesReachOnlyARunningTraitAndSkillsGoThroughTheComponent)
{
    StartServer(0);
    AQTraitTestPawn* pawn = SpawnPawn<AQTraitTestPawn>();
    UQTestRelayTrait* trait = Relay(pawn);
    FLogCapture log;
    pawn->OnNotifyTrait(FName("RelayTrait"), FName("kickzombie"));
    EXPECT_EQ(log.Count("Tried to notify trait: RelayTrait with notifierName kickzombie but the trait was no longer running"), 1);
    pawn->OnNotifyTrait(FName("RelayTrait"), FName("Other"));
    EXPECT_EQ(log.Count("Tried to notify trait"), 1);
    EXPECT_TRUE(trait->GetPendingNotifies().IsEmpty());

    FQS_TraitExecutionData data;
    ASSERT_TRUE(trait->ActivateTrait(data));
    pawn->OnNotifyTrait(FName("RelayTrait"), FName("Hit"));
    ASSERT_EQ(trait->GetPendingNotifies().Num(), 1);
    EXPECT_EQ(trait->GetPendingNotifies()[0], FName("Hit"));
    pawn->OnNotifyTrait(FName("Missing"), FName("KickZombie"));
    EXPECT_EQ(log.Count("Tried to notify trait"), 1);

    GiveTestSkillRows(pawn->m_skillsComponent, {"Toughness"});
    ASSERT_TRUE(pawn->AddPawnSkill(FName("Toughness")));
    EXPECT_TRUE(pawn->m_skillsComponent->HasSkill(FName("Toughness")));
    pawn->RemovePawnSkill(FName("Toughness"));
    EXPECT_FALSE(pawn->m_skillsComponent->HasSkill(FName("Toughness")));
}
