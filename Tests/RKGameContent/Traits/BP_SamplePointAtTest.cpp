// The sample world's gesture trait on a dedicated server with headless clients over the loopback
// network: the sample game mode's player pawn carries it; it runs from the server's start and from the
// owning client's, ticks through its phases (decided where the pawn is steered), ends when the server
// says so and can be cancelled; a late joiner catches up and waits for the actor pointed at, asking
// again every second; a player's start for another pawn goes through its controller. The wire cost of
// the records is read off the server's connection.
#include "AI/Controllers/QAIController.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/NetTestFixture.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait.h"
#include "Traits/BP_SamplePointAt.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* SampleGameModePath = "/Game/Blueprints/Game/BP_SampleGameInfo.BP_SampleGameInfo_C";
constexpr const char* SamplePlayerPawnPath = "/Game/Blueprints/Pawns/BP_SamplePlayerPawn.BP_SamplePlayerPawn_C";
const FName PointAtName("BP_SamplePointAt");
}

// The gesture, counting how often a catch-up asked whether it may start.
class UQTestCountingPointAt : public UBP_SamplePointAt
{
    DECLARE_CLASS(UQTestCountingPointAt, UBP_SamplePointAt)
public:
    using Super::Super;
    bool TraitNeedsMoreDataToStart(const FQS_TraitExecutionData& data) const override
    {
        ++m_startChecks;
        return Super::TraitNeedsMoreDataToStart(data);
    }
    mutable int32 m_startChecks = 0;
};
class AQTestPointingPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestPointingPawn, AQPawnPlayer)
public:
    explicit AQTestPointingPawn(const FObjectInitializer& init) : Super(init) { m_traitBlueprints = {UQTestCountingPointAt::StaticClass()}; }
};
// A background trait that, running, pairs its pawn with m_partner: stands in for a pairing the server
// made itself (an aligned attack, a struggle), the only kind that opens the relay.
class UQTestServerPairing : public UQTrait
{
    DECLARE_CLASS(UQTestServerPairing, UQTrait)
public:
    using Super::Super;
    bool InteractsWithPawn(const AQPawn* other) const override { return IsTraitRunning() && other && other == m_partner; }
    const AQPawn* m_partner = nullptr;
};
// The engine's own game mode: its players have no AQPlayerController to relay through.
class AQTestPlainPointingGameMode : public AGameMode
{
    DECLARE_CLASS(AQTestPlainPointingGameMode, AGameMode)
public:
    explicit AQTestPlainPointingGameMode(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQTestPointingPawn::StaticClass(); }
};
IMPLEMENT_CLASS(UQTestCountingPointAt, "/Script/RKGameContentTests", CLASS_None)
IMPLEMENT_CLASS(AQTestPointingPawn, "/Script/RKGameContentTests", CLASS_None)
IMPLEMENT_CLASS(AQTestPlainPointingGameMode, "/Script/RKGameContentTests", CLASS_None)
IMPLEMENT_CLASS(UQTestServerPairing, "/Script/RKGameContentTests", CLASS_None)

namespace
{
class SamplePointAtNetTest : public FNetTestFixture
{
protected:
    void SetUp() override
    {
        FNetTestFixture::SetUp();
        m_useGameMode = true;
    }
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        AddTestFloor(*world->PersistentLevel);
        if (!bServer) return;
        AQWorldSettings* settings = SpawnTestWorldSettings(*world, GameModeClass());
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(settings->DefaultGameMode.Get(), nullptr);
    }
    virtual UClass* GameModeClass() const { return LoadClass<AGameMode>(nullptr, SampleGameModePath); }

    AQPawn* ServerPawn(int32 client) const { return Cast<AQPawn>(ServerControllerOf(client)->GetPawn()); }
    static UBP_SamplePointAt* PointAt(const AQPawn* pawn) { return pawn ? Cast<UBP_SamplePointAt>(pawn->GetTraitByName(PointAtName)) : nullptr; }
    static UQTestCountingPointAt* Counting(const AQPawn* pawn) { return Cast<UQTestCountingPointAt>(PointAt(pawn)); }
    // The server's pawn and its copy on each client (null where a client has none).
    TArray<AQPawn*> Copies(AQPawn* pawn) const
    {
        TArray<AQPawn*> copies = {pawn};
        for (int32 client = 0; client < NumClients(); ++client) copies.Add(FindClientCopy(client, pawn));
        return copies;
    }
    // The copy of a server actor on the machine of that copy of a pawn (index as in Copies).
    AActor* CopyOn(int32 machine, AActor* serverActor) const { return machine == 0 ? serverActor : FindClientCopy(machine - 1, serverActor); }
    template <typename T>
    T* SpawnOnServer(UClass* cls, const FVector& at)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return Cast<T>(ServerWorld()->SpawnActor(cls, &at, nullptr, params));
    }
};

class SamplePointAtPlainControllerTest : public SamplePointAtNetTest
{
protected:
    UClass* GameModeClass() const override { return AQTestPlainPointingGameMode::StaticClass(); }
};
}

TEST_F(SamplePointAtNetTest, TheSampleGameModesPlayerPawnCarriesTheGestureOnEveryMachine)
{
    StartServer(2);
    TickFrames(5);
    UClass* pawnClass = LoadClass<AQPawn>(nullptr, SamplePlayerPawnPath);
    ASSERT_NE(pawnClass, nullptr);
    for (int32 client = 0; client < 2; ++client)
    {
        AQPawn* pawn = ServerPawn(client);
        ASSERT_NE(pawn, nullptr);
        EXPECT_EQ(pawn->GetClass(), pawnClass);
        for (AQPawn* each : Copies(pawn))
        {
            ASSERT_NE(each, nullptr);
            UBP_SamplePointAt* trait = PointAt(each);
            ASSERT_NE(trait, nullptr) << *each->GetName();
            EXPECT_EQ(each->GetTraitIndex(trait), 0);
            EXPECT_TRUE(trait->m_initialReplication && trait->m_endDictatedByServer && trait->m_shouldReplicate);
            EXPECT_FALSE(trait->IsTraitRunning());
        }
    }
}

TEST_F(SamplePointAtNetTest, AServerStartRunsEverywhereTheOwnerDecidesThePhasesAndTheServerEndsIt)
{
    StartServer(2);
    TickFrames(5);
    AQPawn* pawn = ServerPawn(0);
    AQPawn* target = ServerPawn(1);
    ASSERT_TRUE(pawn && target);
    ASSERT_TRUE(PointAt(pawn)->StartPointAt(target));
    TickFrames(3);
    const TArray<AQPawn*> copies = Copies(pawn);
    for (int32 machine = 0; machine < copies.Num(); ++machine)
    {
        SCOPED_TRACE(machine);
        ASSERT_NE(copies[machine], nullptr);
        UBP_SamplePointAt* trait = PointAt(copies[machine]);
        EXPECT_TRUE(trait->IsTraitRunning());
        EXPECT_EQ(copies[machine]->m_foregroundTrait, trait);
        // the execution record arrived whole: the actor as this machine's copy, the resolved start
        EXPECT_EQ(trait->m_traitExecutionData.m_actorParam1, CopyOn(machine, target));
        EXPECT_TRUE(trait->m_traitExecutionData.m_boolParam1);
        EXPECT_EQ(trait->m_traitExecutionData.m_startResult, QTSR_StartForeground);
        EXPECT_FALSE(trait->m_traitExecutionData.m_createdOnClient);
        EXPECT_EQ(trait->GetPointedAt(), CopyOn(machine, target));
        EXPECT_EQ(trait->GetPhase(), BPSP_Raise);
    }
    EXPECT_FALSE(PointAt(pawn)->DecidesPhases()) << "a remote player steers the pawn";
    EXPECT_TRUE(PointAt(copies[1])->DecidesPhases());
    EXPECT_FALSE(PointAt(copies[2])->DecidesPhases());

    // The owner's machine moves it on; its runtime records reach the server and the other client.
    struct FStep
    {
        float m_until;
        EBP_SamplePointAtPhase m_phase;
    } steps[] = {{1.0f, BPSP_Hold}, {2.8f, BPSP_Lower}};
    float clock = 0.1f;
    for (const FStep& step : steps)
    {
        SCOPED_TRACE(step.m_until);
        AdvanceSeconds(step.m_until - clock);
        clock = step.m_until;
        for (int32 machine = 0; machine < copies.Num(); ++machine)
        {
            UBP_SamplePointAt* trait = PointAt(copies[machine]);
            EXPECT_TRUE(trait->IsTraitRunning()) << machine;
            EXPECT_GT(trait->GetElapsed(), step.m_until - 0.3f) << "ticks on machine " << machine;
            EXPECT_EQ(trait->GetPhase(), step.m_phase) << machine;
        }
        EXPECT_EQ(PointAt(copies[0])->m_traitRuntimeData.m_byteParam1, step.m_phase);
        EXPECT_EQ(PointAt(copies[2])->m_traitRuntimeData.m_byteParam1, step.m_phase);
        EXPECT_EQ(PointAt(copies[2])->m_traitRuntimeData.m_actorParam1, CopyOn(2, target));
        EXPECT_EQ(PointAt(copies[1])->m_traitRuntimeData.m_byteParam1, BPSP_Raise) << "the sender does not apply its own record";
    }

    // Past its time the server ends it, and its finish ends it on both clients.
    AdvanceSeconds(0.5f);
    for (AQPawn* each : copies)
    {
        EXPECT_FALSE(PointAt(each)->IsTraitRunning()) << *each->GetName();
        EXPECT_EQ(each->m_foregroundTrait, nullptr);
    }
}

TEST_F(SamplePointAtNetTest, TheOwnersStartRunsAtOnceAndItsFinishOrCancelGoesWhereItShould)
{
    // An early finish on the owner's machine goes to the server, which ends it for everybody; a cancel
    // stays on the machine that cancels, the others run on until the server's own end.
    struct FCase
    {
        const char* m_what;
        bool m_cancel;
    } cases[] = {{"finish", false}, {"cancel", true}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        TearDown();
        SetUp();
        StartServer(2);
        TickFrames(5);
        AQPawn* pawn = ServerPawn(0);
        AQPawn* target = ServerPawn(1);
        const TArray<AQPawn*> copies = Copies(pawn);
        ASSERT_TRUE(copies[1] && copies[2]);
        ASSERT_EQ(copies[1]->Role, ROLE_AutonomousProxy);
        UBP_SamplePointAt* own = PointAt(copies[1]);
        ASSERT_TRUE(own->StartPointAt(FindClientCopy(0, target)));
        EXPECT_TRUE(own->IsTraitRunning()) << "the owner does not wait for the server";
        AdvanceSeconds(1.0f);
        EXPECT_TRUE(PointAt(pawn)->m_traitExecutionData.m_createdOnClient) << "the server knows who started it";
        EXPECT_TRUE(PointAt(copies[2])->m_traitExecutionData.m_createdOnClient) << "the multicast carries it on, so the owner skips it";
        for (int32 machine = 0; machine < copies.Num(); ++machine)
        {
            EXPECT_TRUE(PointAt(copies[machine])->IsTraitRunning()) << machine;
            EXPECT_EQ(PointAt(copies[machine])->GetPointedAt(), CopyOn(machine, target)) << machine;
            EXPECT_EQ(PointAt(copies[machine])->GetPhase(), BPSP_Hold) << machine;
        }

        if (c.m_cancel)
            own->CancelTrait();
        else
            own->FinishTrait();
        EXPECT_FALSE(own->IsTraitRunning());
        TickFrames(5);
        EXPECT_EQ(PointAt(pawn)->IsTraitRunning(), c.m_cancel);
        EXPECT_EQ(PointAt(copies[2])->IsTraitRunning(), c.m_cancel);
        if (c.m_cancel)
        {
            EXPECT_EQ(own->GetPointedAt(), nullptr) << "a cancel lets go of the target";
            AdvanceSeconds(2.2f);  // the server's clock ends it on the machines that still run it
            EXPECT_FALSE(PointAt(pawn)->IsTraitRunning());
            EXPECT_FALSE(PointAt(copies[2])->IsTraitRunning());
            // and a new start runs everywhere again
            ASSERT_TRUE(PointAt(pawn)->StartPointAt(nullptr));
            TickFrames(3);
            for (AQPawn* each : copies) EXPECT_TRUE(PointAt(each)->IsTraitRunning()) << *each->GetName();
        }
    }
}

TEST_F(SamplePointAtNetTest, APlayersGesturesComeNoFasterThanTheServerAllows)
{
    StartServer(2);
    TickFrames(5);
    AQPawn* pawn = ServerPawn(0);
    const TArray<AQPawn*> copies = Copies(pawn);
    ASSERT_TRUE(copies[1] && copies[2]);
    UBP_SamplePointAt* own = PointAt(copies[1]);
    ASSERT_TRUE(own->StartPointAt(nullptr));
    TickFrames(3);
    ASSERT_TRUE(PointAt(pawn)->IsTraitRunning());
    own->FinishTrait();
    TickFrames(3);
    ASSERT_FALSE(PointAt(pawn)->IsTraitRunning());

    // Again at once: refused and logged; only the player's own machine runs it.
    m_log.Clear();
    ASSERT_TRUE(own->StartPointAt(nullptr));
    TickFrames(3);
    EXPECT_FALSE(PointAt(pawn)->IsTraitRunning());
    EXPECT_FALSE(PointAt(copies[2])->IsTraitRunning());
    EXPECT_GE(m_log.Count("sooner than 0.50 s", "LogQTrait", ELogVerbosity::Warning), 1);
    ASSERT_NE(ServerConnectionOf(0), nullptr);
    EXPECT_TRUE(ServerConnectionOf(0)->IsOpen()) << "a refusal is logged, the player stays";
    own->FinishTrait();

    // Later the same start is taken.
    AdvanceSeconds(0.6f);
    ASSERT_TRUE(own->StartPointAt(nullptr));
    TickFrames(3);
    EXPECT_TRUE(PointAt(pawn)->IsTraitRunning());
    EXPECT_TRUE(PointAt(copies[2])->IsTraitRunning());

    // A phase the gesture does not have is refused by the server and changes no machine's phase.
    FQS_TraitRuntimeData bad;
    bad.m_byteParam1 = BPSP_MAX + 6;
    bad.m_createdOnClient = true;
    copies[1]->ServerReplicateTraitRuntimeData(0, bad);
    TickFrames(3);
    EXPECT_EQ(PointAt(pawn)->GetPhase(), BPSP_Raise);
    EXPECT_EQ(PointAt(copies[2])->GetPhase(), BPSP_Raise);
    EXPECT_GE(m_log.Count("gesture phase 9 of", "LogQTrait", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count("phase 9 out of range; ignored", "LogQTrait", ELogVerbosity::Warning), 0) << "no client ever saw the record";
}

TEST_F(SamplePointAtNetTest, AnIdleExecutionRecordCostsTwoBytesOnTheServersConnection)
{
    // Read off the connection's own count of queued bits: the same pawn's finish multicast (its trait
    // index alone) against the start and runtime multicasts (the index and a record).
    StartServer(1);
    TickFrames(5);
    AQPawn* pawn = ServerPawn(0);
    UNetConnection* connection = ServerConnectionOf(0);
    ASSERT_TRUE(pawn && connection);
    ASSERT_NE(connection->FindActorChannel(pawn), nullptr);
    auto bitsOf = [connection](const std::function<void()>& call) {
        const int64 before = connection->QueuedBits;
        call();
        return connection->QueuedBits - before;
    };
    const int64 indexOnly = bitsOf([pawn] { pawn->MulticastSendTraitFinishEvent(0); });
    ASSERT_GT(indexOnly, 0);

    FQS_TraitExecutionData idle, oneByte, oneInt, started, flagged;
    oneByte.m_byteParam1 = 3;
    oneInt.m_intParam1 = 7;
    started.m_startResult = QTSR_StartForeground;
    flagged.m_boolParam1 = true;
    struct FCase
    {
        const char* m_what;
        FQS_TraitExecutionData m_record;
        int64 m_recordBits;
    } cases[] = {
        {"all zero", idle, 16},
        {"a byte", oneByte, 16 + 8},
        {"an integer", oneInt, 16 + 32},
        {"a start result", started, 16 + 8},
        {"a flag", flagged, 16 + 8},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        const int64 bits = bitsOf([pawn, &c] { pawn->MulticastSendTraitExecutionData(0, c.m_record); });
        EXPECT_EQ(bits - indexOnly, c.m_recordBits);
    }
    EXPECT_EQ((bitsOf([pawn] { pawn->MulticastSendTraitExecutionData(0, FQS_TraitExecutionData()); }) - indexOnly) / 8, 2) << "two bytes";
    const int64 idleRuntime = bitsOf([pawn] { pawn->MulticastSendTraitReplicationRuntimeData(0, FQS_TraitRuntimeData()); });
    EXPECT_EQ(idleRuntime - indexOnly, 8) << "an idle runtime record costs its one-byte mask";

    // What was queued goes out and arrives: the client runs the last start it was sent.
    const uint64 sentBefore = connection->OutBytes;
    TickFrames(3);
    EXPECT_GT(connection->OutBytes, sentBefore);
    EXPECT_TRUE(PointAt(FindClientCopy(0, pawn))->IsTraitRunning());
}

TEST_F(SamplePointAtNetTest, ALateJoinerStartsTheRunningGestureInterruptingAndInItsCurrentPhase)
{
    // The player's pawn (its phase comes from its owner) and a pawn nobody steers (the server's own).
    StartServer(1);
    TickFrames(5);
    AQPawn* player = ServerPawn(0);
    AQPawn* idle = SpawnOnServer<AQPawn>(LoadClass<AQPawn>(nullptr, SamplePlayerPawnPath), FVector(300.0f, 0.0f, 0.0f));
    ASSERT_TRUE(player && idle);
    TickFrames(3);
    ASSERT_TRUE(PointAt(player)->StartPointAt(idle));
    ASSERT_TRUE(PointAt(idle)->StartPointAt(player));
    EXPECT_TRUE(PointAt(idle)->DecidesPhases());
    AdvanceSeconds(1.0f);

    const int32 late = AddClient();
    TickFrames(5);
    struct FCase
    {
        const char* m_what;
        AQPawn* m_pawn;
        AQPawn* m_target;
    } cases[] = {{"the player's pawn", player, idle}, {"a pawn nobody steers", idle, player}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AQPawn* copy = FindClientCopy(late, c.m_pawn);
        ASSERT_NE(copy, nullptr);
        UBP_SamplePointAt* trait = PointAt(copy);
        EXPECT_TRUE(trait->IsTraitRunning());
        EXPECT_EQ(trait->m_traitExecutionData.m_startResult, QTSR_StartForegroundInterruptCurrent);
        EXPECT_EQ(trait->GetPointedAt(), FindClientCopy(late, c.m_target));
        EXPECT_EQ(trait->m_traitRuntimeData.m_byteParam1, BPSP_Hold) << "the runtime record came with it";
        EXPECT_EQ(trait->GetPhase(), BPSP_Hold);
        EXPECT_TRUE(copy->m_initialTraitReplicationData.IsEmpty());
    }
    // The server's end reaches the late joiner too.
    AdvanceSeconds(2.5f);
    for (const FCase& c : cases) EXPECT_FALSE(PointAt(FindClientCopy(late, c.m_pawn))->IsTraitRunning()) << c.m_what;
}

TEST_F(SamplePointAtNetTest, ALateJoinerWaitsForTheActorPointedAtAskingEverySecondUntilItCanStartOrTheTraitEnds)
{
    struct FCase
    {
        const char* m_what;
        bool m_targetArrives;  // else the trait ends on the server while the late joiner waits
    } cases[] = {{"the actor arrives", true}, {"the server no longer lists it", false}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        TearDown();
        SetUp();
        StartServer(1);
        TickFrames(5);
        // the actor pointed at is relevant to nobody yet
        ANetTestActor* target = SpawnReplicated<ANetTestActor>(FVector(200.0f, 200.0f, 0.0f));
        target->bOnlyRelevantToOwner = true;
        AQTestPointingPawn* pawn = SpawnOnServer<AQTestPointingPawn>(AQTestPointingPawn::StaticClass(), FVector(300.0f, 0.0f, 0.0f));
        PointAt(pawn)->m_holdSeconds = 30.0f;
        ASSERT_TRUE(PointAt(pawn)->StartPointAt(target));
        TickFrames(3);

        const int32 late = AddClient();
        TickFrames(3);
        AQPawn* copy = FindClientCopy(late, static_cast<AQPawn*>(pawn));
        ASSERT_NE(copy, nullptr);
        UQTestCountingPointAt* trait = Counting(copy);
        EXPECT_FALSE(trait->IsTraitRunning());
        ASSERT_EQ(copy->m_initialTraitReplicationData.Num(), 1);
        const int32 firstChecks = trait->m_startChecks;
        EXPECT_GE(firstChecks, 1);

        // Each second the controller fetches the server's records again; each one still names an
        // actor the client lacks.
        AdvanceSeconds(3.5f);
        EXPECT_FALSE(trait->IsTraitRunning());
        EXPECT_EQ(trait->m_startChecks - firstChecks, 3);
        EXPECT_EQ(copy->m_initialTraitReplicationData.Num(), 1);
        EXPECT_FALSE(ClientWorld(late)->GetTimerManager().TimerExists(copy->m_tryStartInitialTraitsTimer)) << "asked the server, not itself";

        if (c.m_targetArrives)
            target->bOnlyRelevantToOwner = false;
        else
            PointAt(pawn)->FinishTrait();
        AdvanceSeconds(1.2f);
        EXPECT_EQ(trait->IsTraitRunning(), c.m_targetArrives);
        if (c.m_targetArrives) { EXPECT_EQ(trait->GetPointedAt(), FindClientCopy(late, static_cast<AActor*>(target))); }
        EXPECT_TRUE(copy->m_initialTraitReplicationData.IsEmpty()) << "nothing left to wait for";
        const int32 checks = trait->m_startChecks;
        AdvanceSeconds(2.5f);
        EXPECT_EQ(trait->m_startChecks, checks) << "the asking stopped";
    }
}

TEST_F(SamplePointAtNetTest, APlayersStartForAPawnItActsOnGoesThroughItsControllerToEveryClient)
{
    StartServer(2);
    TickFrames(5);
    AQPawn* player = ServerPawn(0);
    // the pawn player 0 acts on: an AI-steered sample pawn beside it
    AQPawn* partner = SpawnOnServer<AQPawn>(LoadClass<AQPawn>(nullptr, SamplePlayerPawnPath), player->GetActorLocation() + FVector(300.0f, 0.0f, 0.0f));
    AQAIController* brain = SpawnOnServer<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector);
    ASSERT_TRUE(partner && brain);
    brain->Possess(partner);
    TickFrames(5);
    const TArray<AQPawn*> copies = Copies(partner);
    ASSERT_TRUE(copies[1] && copies[2]);
    ASSERT_EQ(copies[1]->Role, ROLE_SimulatedProxy);

    UBP_SamplePointAt* asked = PointAt(copies[1]);
    // The server believes such a request only while the two pawns are paired by the server itself;
    // the player's own gesture pointing at that pawn is none (its record may be the client's word).
    EXPECT_FALSE(asked->StartPointAt(FindClientCopy(0, player)));
    TickFrames(5);
    for (AQPawn* each : copies) EXPECT_FALSE(PointAt(each)->IsTraitRunning()) << "uninvolved: " << *each->GetName();
    PointAt(player)->m_holdSeconds = 30.0f;
    ASSERT_TRUE(PointAt(player)->StartPointAt(partner));
    TickFrames(5);
    EXPECT_FALSE(asked->StartPointAt(FindClientCopy(0, player)));
    TickFrames(5);
    for (AQPawn* each : copies) EXPECT_FALSE(PointAt(each)->IsTraitRunning()) << "pointed at only: " << *each->GetName();
    // a pairing the server made (given by hand)
    UQTestServerPairing* pairing = NewObject<UQTestServerPairing>(player, UQTestServerPairing::StaticClass(), FName("Pairing"));
    pairing->m_name = FName("Pairing");
    pairing->m_partner = partner;
    pairing->m_shouldReplicate = false;
    pairing->m_state = QTS_Background;
    player->m_traits.Add(pairing);
    player->m_backgroundTraits.Add(pairing);
    pairing->RegisterComponent();
    ASSERT_TRUE(player->IsInteractingThroughTraits(partner));

    EXPECT_FALSE(asked->StartPointAt(FindClientCopy(0, player))) << "started only once the server agreed";
    EXPECT_FALSE(asked->IsTraitRunning());
    TickFrames(5);
    for (int32 machine = 0; machine < copies.Num(); ++machine)
    {
        UBP_SamplePointAt* trait = PointAt(copies[machine]);
        EXPECT_TRUE(trait->IsTraitRunning()) << machine;
        EXPECT_EQ(trait->GetPointedAt(), CopyOn(machine, player)) << machine;
        EXPECT_FALSE(trait->m_traitExecutionData.m_createdOnClient) << machine;
    }
    // The server steers that pawn, so its phases come from there.
    EXPECT_TRUE(PointAt(partner)->DecidesPhases());
    EXPECT_FALSE(asked->DecidesPhases());
    AdvanceSeconds(1.0f);
    for (int32 machine = 0; machine < copies.Num(); ++machine) EXPECT_EQ(PointAt(copies[machine])->GetPhase(), BPSP_Hold) << machine;

    // The player's finish goes the same way, and the server's finish reaches everybody.
    asked->FinishTrait();
    TickFrames(5);
    for (AQPawn* each : copies) EXPECT_FALSE(PointAt(each)->IsTraitRunning()) << *each->GetName();
}

TEST_F(SamplePointAtPlainControllerTest, WithoutAnAQPlayerControllerNothingIsRelayedAndTheCatchUpRetriesOnItsOwn)
{
    StartServer(1);
    TickFrames(5);
    ASSERT_EQ(Cast<AQPlayerController>(ClientController(0)), nullptr);
    AQTestPointingPawn* pawn = SpawnOnServer<AQTestPointingPawn>(AQTestPointingPawn::StaticClass(), FVector(300.0f, 0.0f, 0.0f));
    TickFrames(5);
    AQPawn* copy = FindClientCopy(0, static_cast<AQPawn*>(pawn));
    ASSERT_NE(copy, nullptr);

    // A start for a pawn the client does not steer has no way to the server.
    EXPECT_FALSE(PointAt(copy)->StartPointAt(nullptr));
    TickFrames(5);
    EXPECT_FALSE(PointAt(pawn)->IsTraitRunning());
    EXPECT_FALSE(PointAt(copy)->IsTraitRunning());

    // A late joiner waiting for the actor pointed at keeps its timer going by itself: each second
    // it either finds no controller to ask or looks at the records it holds again.
    ANetTestActor* target = SpawnReplicated<ANetTestActor>(FVector(200.0f, 200.0f, 0.0f));
    target->bOnlyRelevantToOwner = true;
    PointAt(pawn)->m_holdSeconds = 30.0f;
    ASSERT_TRUE(PointAt(pawn)->StartPointAt(target));
    const int32 late = AddClient();
    TickFrames(3);
    AQPawn* lateCopy = FindClientCopy(late, static_cast<AQPawn*>(pawn));
    ASSERT_NE(lateCopy, nullptr);
    UQTestCountingPointAt* trait = Counting(lateCopy);
    const int32 firstChecks = trait->m_startChecks;
    EXPECT_GE(firstChecks, 1);
    FTimerManager& timers = ClientWorld(late)->GetTimerManager();
    EXPECT_TRUE(timers.TimerExists(lateCopy->m_requestTraitInitialDataTimer));
    AdvanceSeconds(1.2f);
    EXPECT_TRUE(timers.TimerExists(lateCopy->m_tryStartInitialTraitsTimer)) << "no controller: the pawn looks again itself";
    AdvanceSeconds(3.3f);
    EXPECT_FALSE(trait->IsTraitRunning());
    EXPECT_EQ(trait->m_startChecks - firstChecks, 2);
    EXPECT_TRUE(timers.TimerExists(lateCopy->m_requestTraitInitialDataTimer) || timers.TimerExists(lateCopy->m_tryStartInitialTraitsTimer));

    target->bOnlyRelevantToOwner = false;
    AdvanceSeconds(2.2f);
    EXPECT_TRUE(trait->IsTraitRunning());
    EXPECT_EQ(trait->GetPointedAt(), FindClientCopy(late, static_cast<AActor*>(target)));
}
