// The predator trait on a dedicated server with clients: the owning client senses the enemies around
// its pawn once the mode stayed available long enough, reports those that come and go, and reports
// them all gone when the mode or the trait ends; the server senses nothing; only the player who
// controls the pawn may start, update or end it.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Components/BoxComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Pawn/Component/QHealthComponent.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_Predator.h"

#include <gtest/gtest.h>

namespace
{
// The predator as its script subclass: availability as the test sets it, and the reports in order
// ('+' visible, '-' invisible).
class UQPredatorTestTrait : public UQTrait_Predator
{
    DECLARE_CLASS(UQPredatorTestTrait, UQTrait_Predator)
public:
    using Super::Super;
    bool IsPredatorAvailable() override { return m_available; }
    void OnPawnVisible(AQPawn* pawn) override { m_reports.Add({'+', pawn}); }
    void OnPawnInvisible(AQPawn* pawn) override { m_reports.Add({'-', pawn}); }
    int32 CountReports(char kind, const AQPawn* pawn) const
    {
        return m_reports.FilterByPredicate([&](const TPair<char, AQPawn*>& r) { return r.Key == kind && r.Value == pawn; }).Num();
    }
    bool m_available = false;
    TArray<TPair<char, AQPawn*>> m_reports;
};

// Test pawns have no skinned mesh: a body box that blocks the visibility channel, as the mesh's
// bodies do in the game, stands in for it.
UBoxComponent* AddVisibleBody(AActor& pawn)
{
    UBoxComponent* box = pawn.CreateDefaultSubobject<UBoxComponent>("Body");
    box->SetupAttachment(pawn.GetRootComponent());
    box->SetBoxExtent(FVector(30.0f, 30.0f, 85.0f), false);
    box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    box->SetCollisionObjectType(ECC_Pawn);
    box->SetCollisionResponseToAllChannels(ECR_Ignore);
    box->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);
    return box;
}

class AQPredatorTestPawn : public AQTestPawn
{
    DECLARE_CLASS(AQPredatorTestPawn, AQTestPawn)
public:
    explicit AQPredatorTestPawn(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints = {UQPredatorTestTrait::StaticClass()};
        AddVisibleBody(*this);
    }
};

class AQPredatorTestPawnAI : public AQPawnAI
{
    DECLARE_CLASS(AQPredatorTestPawnAI, AQPawnAI)
public:
    explicit AQPredatorTestPawnAI(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints = {UQPredatorTestTrait::StaticClass()};
        AddVisibleBody(*this);
    }
    // stands in for a pawn the AI world spawned: active from the start, so its movement is gathered
    void BeginPlay() override
    {
        Super::BeginPlay();
        if (!HasAuthority() || m_finishedSpawning) return;
        m_spawningState = QE_DecidedSpawningState::Runtime;
        SetIsActive();
    }
};
}  // namespace

IMPLEMENT_CLASS(UQPredatorTestTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQPredatorTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQPredatorTestPawnAI, "/Script/RKGameTests", CLASS_None)

class QTraitPredatorTest : public FQPawnTest
{
protected:
    // ground in every world, so the pawns stay where they were put
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FQPawnTest::PopulateWorld(world, bServer);
        AddTestFloor(*world->PersistentLevel);
    }
    AQPredatorTestPawn* SpawnPlayerPawn(int32 client, const FVector& location)
    {
        AQPredatorTestPawn* pawn = SpawnPawn<AQPredatorTestPawn>(location);
        ServerControllerOf(client)->Possess(pawn);
        // a player of the game's teams (the game mode gives each one); without one nobody is an enemy
        pawn->SetTeamIndex(QTI_Team0);
        TickFrames(5);
        return pawn;
    }
    AQPredatorTestPawnAI* SpawnEnemy(const FVector& location)
    {
        AQPredatorTestPawnAI* pawn = SpawnPawn<AQPredatorTestPawnAI>(location);
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAIController* brain = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        brain->Possess(pawn);
        TickFrames(5);
        return pawn;
    }
    template <typename T>
    T* On(int32 machine, T* pawn)
    {
        return machine < 0 ? pawn : FindClientCopy(machine, static_cast<const T*>(pawn));
    }
    static UQPredatorTestTrait* PredatorOf(const AQPawn* pawn) { return pawn ? Cast<UQPredatorTestTrait>(pawn->GetTraitByName(FName("QTrait_Predator"))) : nullptr; }

    // Client 0's pawn at the origin with its predator started by its owner, an enemy 300 away.
    void SetUpScene()
    {
        StartServer(2);
        m_player = SpawnPlayerPawn(0, FVector::ZeroVector);
        m_enemy = SpawnEnemy(FVector(300.0f, 0.0f, 0.0f));
        m_own = PredatorOf(On(0, m_player));
        ASSERT_NE(m_own, nullptr);
        ASSERT_TRUE(On(0, m_player)->IsLocallyControlled());
        FQS_TraitExecutionData data;
        ASSERT_TRUE(m_own->ActivateTrait(data));
        TickFrames(5);
        ASSERT_TRUE(PredatorOf(m_player)->IsTraitRunning()) << "the server takes its owner's start";
        ASSERT_TRUE(PredatorOf(On(1, m_player))->IsTraitRunning());
    }
    AQPawn* EnemyHere() { return On(0, static_cast<AQPawn*>(m_enemy)); }

    AQPredatorTestPawn* m_player = nullptr;
    AQPredatorTestPawnAI* m_enemy = nullptr;
    UQPredatorTestTrait* m_own = nullptr;
};

TEST_F(QTraitPredatorTest, TheClassDefaultsRunInTheBackgroundAndEndByServer)
{
    const UQTrait_Predator* defaults = UQTrait_Predator::StaticClass()->GetDefaultObject<UQTrait_Predator>();
    EXPECT_EQ(defaults->m_name, FName("QTrait_Predator"));
    EXPECT_TRUE(defaults->m_initialReplication);
    EXPECT_TRUE(defaults->m_endDictatedByServer);
    EXPECT_TRUE(defaults->m_runInBackground);
    EXPECT_FLOAT_EQ(defaults->m_visibilityRadius, 512.0f);
    EXPECT_FLOAT_EQ(defaults->m_crouchTriggerTime, 1.0f);
}

// Availability shorter than the trigger time senses nothing; held long enough, the enemy in reach is
// reported once, and stays reported while it stays.
TEST_F(QTraitPredatorTest, SensingStartsOnlyAfterTheTriggerTime)
{
    SetUpScene();
    m_own->m_available = true;
    AdvanceSeconds(0.6f);
    EXPECT_TRUE(m_own->IsWaitingForTrigger());
    m_own->m_available = false;
    AdvanceSeconds(1.0f);
    EXPECT_FALSE(m_own->IsWaitingForTrigger());
    EXPECT_FALSE(m_own->IsPredatorActive());
    EXPECT_TRUE(m_own->m_reports.IsEmpty());

    m_own->m_available = true;
    AdvanceSeconds(0.8f);
    EXPECT_FALSE(m_own->IsPredatorActive());
    EXPECT_TRUE(m_own->m_reports.IsEmpty());
    AdvanceSeconds(0.4f);
    ASSERT_TRUE(m_own->IsPredatorActive());
    AdvanceSeconds(0.5f);
    EXPECT_EQ(m_own->m_visiblePawns, TArray<AQPawn*>({EnemyHere()}));
    EXPECT_EQ(m_own->CountReports('+', EnemyHere()), 1);
    EXPECT_EQ(m_own->m_reports.Num(), 1);
}

// An enemy that leaves the sphere is reported gone, and seen again when it comes back; a pawn the
// player may not damage (a dying one) is never reported; the pawn itself neither.
TEST_F(QTraitPredatorTest, EnemiesComeAndGoWithTheSphereAndOnlyDamageableOnesCount)
{
    SetUpScene();
    AQPredatorTestPawnAI* dying = SpawnEnemy(FVector(0.0f, -250.0f, 0.0f));
    UQHealthComponent* health = dying->FindComponentByClass<UQHealthComponent>();
    ASSERT_NE(health, nullptr);
    TickFrames(5);
    AQPawn* dyingHere = On(0, static_cast<AQPawn*>(dying));
    ASSERT_NE(dyingHere, nullptr);
    dyingHere->FindComponentByClass<UQHealthComponent>()->m_isDying = true;

    m_own->m_available = true;
    AdvanceSeconds(1.5f);
    ASSERT_TRUE(m_own->IsPredatorActive());
    EXPECT_EQ(m_own->m_visiblePawns, TArray<AQPawn*>({EnemyHere()}));
    EXPECT_EQ(m_own->CountReports('+', dyingHere), 0);
    EXPECT_EQ(m_own->CountReports('+', On(0, static_cast<AQPawn*>(m_player))), 0);

    m_enemy->SetActorLocation(FVector(900.0f, 0.0f, 0.0f));
    AdvanceSeconds(0.5f);
    EXPECT_TRUE(m_own->m_visiblePawns.IsEmpty());
    EXPECT_EQ(m_own->CountReports('-', EnemyHere()), 1);

    m_enemy->SetActorLocation(FVector(0.0f, 350.0f, 0.0f));
    AdvanceSeconds(0.5f);
    EXPECT_EQ(m_own->m_visiblePawns, TArray<AQPawn*>({EnemyHere()}));
    EXPECT_EQ(m_own->CountReports('+', EnemyHere()), 2);
    EXPECT_EQ(m_own->CountReports('-', EnemyHere()), 1);
}

// Losing the mode reports every sensed pawn gone once; so does the server's end of the trait, after
// which a pending trigger switches nothing on.
TEST_F(QTraitPredatorTest, LosingTheModeOrEndingTheTraitReportsEveryPawnGoneOnce)
{
    SetUpScene();
    AQPredatorTestPawnAI* second = SpawnEnemy(FVector(-200.0f, 200.0f, 0.0f));
    AQPawn* secondHere = On(0, static_cast<AQPawn*>(second));
    m_own->m_available = true;
    AdvanceSeconds(1.5f);
    ASSERT_EQ(m_own->m_visiblePawns.Num(), 2);

    m_own->m_available = false;
    TickFrames(2);
    EXPECT_FALSE(m_own->IsPredatorActive());
    EXPECT_TRUE(m_own->m_visiblePawns.IsEmpty());
    EXPECT_EQ(m_own->CountReports('-', EnemyHere()), 1);
    EXPECT_EQ(m_own->CountReports('-', secondHere), 1);

    m_own->m_available = true;
    AdvanceSeconds(1.5f);
    ASSERT_EQ(m_own->m_visiblePawns.Num(), 2);
    m_own->m_reports.Reset();
    PredatorOf(m_player)->ForceFinishTrait();
    TickFrames(5);
    EXPECT_FALSE(m_own->IsTraitRunning());
    EXPECT_TRUE(m_own->m_visiblePawns.IsEmpty());
    EXPECT_EQ(m_own->CountReports('-', EnemyHere()), 1);
    EXPECT_EQ(m_own->CountReports('-', secondHere), 1);
    EXPECT_EQ(m_own->m_reports.Num(), 2);

    // the end while the trigger waits: no sensing after it, nor at once on the next start
    FQS_TraitExecutionData again;
    ASSERT_TRUE(m_own->ActivateTrait(again));
    TickFrames(5);
    m_own->m_available = true;
    AdvanceSeconds(0.5f);
    ASSERT_TRUE(m_own->IsWaitingForTrigger());
    PredatorOf(m_player)->ForceFinishTrait();
    TickFrames(5);
    ASSERT_FALSE(m_own->IsTraitRunning());
    AdvanceSeconds(1.0f);
    EXPECT_FALSE(m_own->IsPredatorActive());
    m_own->m_reports.Reset();
    FQS_TraitExecutionData third;
    ASSERT_TRUE(m_own->ActivateTrait(third));
    m_own->m_available = false;
    AdvanceSeconds(0.5f);
    EXPECT_FALSE(m_own->IsPredatorActive());
    EXPECT_TRUE(m_own->m_reports.IsEmpty());
}

// Where the pawn is not locally controlled (the server, another client) a running predator senses
// nothing, whatever its script answers.
TEST_F(QTraitPredatorTest, OnlyTheOwningClientSenses)
{
    SetUpScene();
    for (int32 machine : {-1, 1})
    {
        SCOPED_TRACE(machine);
        UQPredatorTestTrait* copy = PredatorOf(On(machine, m_player));
        copy->m_available = true;
    }
    AdvanceSeconds(2.0f);
    for (int32 machine : {-1, 1})
    {
        SCOPED_TRACE(machine);
        UQPredatorTestTrait* copy = PredatorOf(On(machine, m_player));
        EXPECT_TRUE(copy->IsTraitRunning());
        EXPECT_FALSE(copy->IsPredatorActive());
        EXPECT_TRUE(copy->m_reports.IsEmpty());
    }
}

// Another player can not start or end a pawn's predator: for a player's pawn the relay refuses it, for
// an AI pawn the trait does; the owner may end his own.
TEST_F(QTraitPredatorTest, OnlyThePlayerWhoControlsThePawnStartsOrEndsIt)
{
    SetUpScene();
    AQPredatorTestPawn* other = SpawnPlayerPawn(1, FVector(0.0f, 600.0f, 0.0f));
    AQPredatorTestPawnAI* ai = m_enemy;
    // the other player's pawn is engaged with the AI, so his controller may relay for it
    AddRunningTrait(other, "Engaged", false)->m_serverPartner = ai;
    UQPredatorTestTrait* aiCopy = PredatorOf(On(1, static_cast<AQPawn*>(ai)));
    ASSERT_NE(aiCopy, nullptr);
    {
        FLogCapture log;
        FQS_TraitExecutionData data;
        aiCopy->ActivateTrait(data);
        TickFrames(5);
        EXPECT_EQ(log.Count("start for"), 1);
        EXPECT_EQ(log.Count("sent by a player who does not control it"), 1);
        EXPECT_FALSE(PredatorOf(ai)->IsTraitRunning());
    }
    FQS_TraitExecutionData data;
    ASSERT_TRUE(PredatorOf(ai)->ActivateTrait(data));
    TickFrames(5);
    ASSERT_TRUE(aiCopy->IsTraitRunning());
    {
        FLogCapture log;
        aiCopy->FinishTrait();
        TickFrames(5);
        EXPECT_EQ(log.Count("finish for"), 1);
        EXPECT_TRUE(PredatorOf(ai)->IsTraitRunning());
    }
    {
        FLogCapture log;
        UQPredatorTestTrait* otherPlayersCopy = PredatorOf(On(1, static_cast<AQPawn*>(m_player)));
        otherPlayersCopy->FinishTrait();
        TickFrames(5);
        EXPECT_EQ(log.Count("belongs to another player"), 1);
        EXPECT_TRUE(PredatorOf(m_player)->IsTraitRunning());
    }
    m_own->FinishTrait();
    TickFrames(5);
    EXPECT_FALSE(PredatorOf(m_player)->IsTraitRunning());
    EXPECT_FALSE(PredatorOf(On(1, static_cast<AQPawn*>(m_player)))->IsTraitRunning());
    ASSERT_NE(ServerConnectionOf(1), nullptr);
    EXPECT_TRUE(ServerConnectionOf(1)->IsOpen());
}
