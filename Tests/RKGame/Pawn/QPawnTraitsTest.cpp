// The pawn as its traits' network path: starts, runtime records and finishes between the owning
// client, the server and the other clients; the catch-up of late joiners; the validation of the
// trait calls and of the controller's relays.
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "QPlayerController.h"
#include "RPG/QSkillsComponent.h"
#include "Trait/QTrait.h"
#include "GameFramework/AIController.h"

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
    bool TraitNeedsMoreDataToStart(const FQS_TraitExecutionData& data) const override { return s_blockInitialStart; }
    int32 m_starts = 0;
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

IMPLEMENT_CLASS(UQTestRelayTrait, "/Script/RKGameTests", CLASS_None)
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
    EXPECT_EQ(log.Count("AQPawn::TryStartInitiallyReplicatedTraits: no trait with name Unknown", "LogQPawn", ELogVerbosity::Error), 1);
    ASSERT_EQ(pawn->m_initialTraitReplicationData.Num(), 1);  // the nameless one is dropped
    EXPECT_FALSE(ServerWorld()->GetTimerManager().TimerExists(pawn->m_requestTraitInitialDataTimer));

    pawn->OnReceivedUpdatedTraitInitialReplicationData({nameless});
    EXPECT_EQ(log.Count("AQPawn::OnReceivedUpdatedTraitInitialReplicationData: Trait with no name!", "LogQTrait"), 1);
}

TEST_F(QPawnTraitsTest, AnOutOfRangeTraitIndexClosesTheSendersConnection)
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
        UNetConnection* connection = ServerConnectionOf(0);
        EXPECT_TRUE(connection == nullptr || connection->IsClosed());
        UNetConnection* bystander = ServerConnectionOf(1);
        ASSERT_NE(bystander, nullptr);
        EXPECT_TRUE(bystander->IsOpen());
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
    EXPECT_EQ(m_log.Count("which belongs to another player; ignored"), 3);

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

    // a timed ragdoll: the client waits for the server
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
        const bool reachable = c.m_authorization == QRA_Death;  // only the ragdoll was wrong there
        EXPECT_EQ(Relay(other)->IsTraitRunning(), reachable);
        EXPECT_EQ(Relay(copy)->IsTraitRunning(), reachable);
        EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refusal is logged, the player stays";
    }
}

TEST_F(QPawnTraitsTest, AFinishForAnUnknownNameFailsValidation)
{
    StartServer(1);
    AQTraitTestPawn* pawn = SpawnOwnedPawn();
    EXPECT_TRUE(pawn->ServerFinishTrait_Validate(FName("RelayTrait")));
    FindClientCopy(0, pawn)->ServerFinishTrait(FName("NoSuchTrait"));
    TickFrames(5);
    UNetConnection* connection = ServerConnectionOf(0);
    EXPECT_TRUE(connection == nullptr || connection->IsClosed());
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

    ASSERT_TRUE(pawn->AddPawnSkill(FName("Toughness")));
    EXPECT_TRUE(pawn->m_skillsComponent->HasSkill(FName("Toughness")));
    pawn->RemovePawnSkill(FName("Toughness"));
    EXPECT_FALSE(pawn->m_skillsComponent->HasSkill(FName("Toughness")));
}
