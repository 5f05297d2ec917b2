// The shock's jumps on a dedicated server with clients: the nearest visible, not yet shocked pawn
// that the causer treats as an enemy within the search box is chosen, generations up to the row's
// spreads jump, the jump reaches the clients as a record, and the arc is drawn only where something
// is drawn.
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/QComponentPoolManager.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "RKGame/Trait/WeaponEffectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const FName ShockNoSpread("Zap_None");
const FName ShockTwoSpreads("Zap_Two");
const FName ShockThreeSpreads("Zap_Three");
const FName ShockEndless("Zap_Endless");
}  // namespace

class QTraitWeaponEffectShockTest : public FQWeaponEffectTest
{
protected:
    void SetUp() override
    {
        FQWeaponEffectTest::SetUp();
        ASSERT_TRUE(FQEffectTestTables::SetRows(FQEffectTestTables::Fire(), "QWeaponEffectFireDataTableRow",
                                                "[Burn]\nm_damagePerSecond=1\nm_duration=1\nm_priority=1\n"));
        ASSERT_TRUE(FQEffectTestTables::SetRows(FQEffectTestTables::Explosive(), "QWeaponEffectExplosiveDataTableRow",
                                                "[Blast]\nm_damagePerSecond=1\nm_duration=1\nm_priority=1\n"));
        ASSERT_TRUE(FQEffectTestTables::SetRows(FQEffectTestTables::Shock(), "QWeaponEffectShockDataTableRow",
                                                "[Zap_None]\nm_damagePerSecond=0\nm_duration=5\nm_priority=5\nm_numberOfSpreads=0\n"
                                                "[Zap_Two]\nm_damagePerSecond=0\nm_duration=5\nm_priority=5\nm_numberOfSpreads=2\n"
                                                "[Zap_Three]\nm_damagePerSecond=2\nm_duration=5\nm_priority=5\nm_numberOfSpreads=3\n"
                                                "[Zap_Endless]\nm_damagePerSecond=0\nm_duration=5\nm_priority=5\nm_numberOfSpreads=1000\n"));
    }
    // Starts the shock on pawn from the causer; the script's reaction as asked.
    static void Shock(AQEffectTestPawn* pawn, AActor* causer, FName row, uint8 generation, bool reacts)
    {
        pawn->Shocked()->m_reacts = reacts;
        FQS_TraitExecutionData start = EffectStart(row, causer, generation);
        ASSERT_TRUE(pawn->Shocked()->ActivateTrait(start));
    }
};

// Around the shocked pawn, one candidate after the other stops counting: the nearest valid one is
// taken, and hidden meshes, friends, supporters, the ignored, the shocked, those beyond the box (the
// tree's query of the pawns' capsules) and the pawn itself never are.
TEST_F(QTraitWeaponEffectShockTest, TheNearestVisibleUnshockedEnemyInTheBoxIsChosen)
{
    StartEffectServer(0);
    AQEffectTestPawn* causer = SpawnEffectPawn(FVector(2000.0f, 0.0f, 0.0f), QTI_Team0);
    AQEffectTestPawn* source = SpawnEffectPawn(FVector::ZeroVector);
    AQEffectTestPawn* hidden = SpawnEffectPawn(FVector(40.0f, 0.0f, 0.0f));
    AQEffectTestPawn* defender = SpawnEffectPawn(FVector(0.0f, 45.0f, 0.0f), QTI_TeamDefenders);
    AQEffectTestPawn* player = SpawnEffectPawn(FVector(0.0f, -50.0f, 0.0f), QTI_Team1);
    AQEffectTestPawn* prey = SpawnEffectPawn(FVector(-55.0f, 0.0f, 0.0f), QTI_TeamWildlife_Prey);
    AQEffectTestPawn* shocked = SpawnEffectPawn(FVector(60.0f, 0.0f, 0.0f));
    AQEffectTestPawn* nearest = SpawnEffectPawn(FVector(0.0f, 100.0f, 0.0f));
    AQEffectTestPawn* raider = SpawnEffectPawn(FVector(-110.0f, 0.0f, 0.0f), QTI_TeamRaiders);
    AQEffectTestPawn* outside = SpawnEffectPawn(FVector(0.0f, 0.0f, 400.0f));
    TickFrames(3);
    hidden->GetMesh()->SetVisibility(false);
    Shock(shocked, causer, ShockNoSpread, 5, false);
    Shock(source, causer, ShockNoSpread, 0, false);
    TickFrames(2);
    UQEffectTestShock* shock = source->Shocked();
    struct FCase
    {
        const char* m_what;
        std::function<void()> m_change;
        AQPawn* m_expected;
    } cases[] = {
        {"the nearest enemy", [] {}, nearest},
        {"the next once it is hidden", [&] { nearest->GetMesh()->SetVisibility(false); }, raider},
        {"none once that one is shocked", [&] { Shock(raider, causer, ShockNoSpread, 5, false); }, nullptr},
        {"the pawn beyond the box once the box is larger", [&] { shock->m_shockSpreadingExtent = 400.0f; }, outside},
        {"none while this pawn's own mesh is hidden", [&] { source->GetMesh()->SetVisibility(false); }, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        c.m_change();
        TickFrames(1);
        AQPawn* found = source;
        EXPECT_EQ(shock->FindClosestValidSpreadTarget(found), c.m_expected != nullptr);
        EXPECT_EQ(found, c.m_expected);
    }
    (void)defender;
    (void)player;
    (void)prey;
}

// Without an AI world (as on a client) nothing is chosen.
TEST_F(QTraitWeaponEffectShockTest, WithoutAnAIWorldNoTargetIsFound)
{
    m_gameModeClass = AQTestGameInfo::StaticClass();
    StartServer(0);
    AQEffectTestPawn* causer = SpawnEffectPawn(FVector(2000.0f, 0.0f, 0.0f), QTI_Team0);
    AQEffectTestPawn* source = SpawnEffectPawn(FVector::ZeroVector);
    SpawnEffectPawn(FVector(50.0f, 0.0f, 0.0f));
    TickFrames(3);
    Shock(source, causer, ShockNoSpread, 0, false);
    AQPawn* found = nullptr;
    EXPECT_FALSE(source->Shocked()->FindClosestValidSpreadTarget(found));
    AdvanceSeconds(0.4f);
    EXPECT_TRUE(source->Shocked()->m_found.IsEmpty());
}

// Generations 0 to the row's spreads jump once each, 0.1 to 0.3 s after their start; later ones do not.
TEST_F(QTraitWeaponEffectShockTest, GenerationsUpToTheRowsSpreadsJump)
{
    StartEffectServer(0);
    AQEffectTestPawn* causer = SpawnEffectPawn(FVector(5000.0f, 0.0f, 0.0f), QTI_Team0);
    struct FCase
    {
        FName m_row;
        uint8 m_generation;
        bool m_jumps;
    } cases[] = {{ShockNoSpread, 0, true}, {ShockNoSpread, 1, false}, {ShockTwoSpreads, 2, true}, {ShockTwoSpreads, 3, false}};
    float x = 0.0f;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*FString::Printf("%s generation %d", *c.m_row.ToString(), c.m_generation));
        AQEffectTestPawn* source = SpawnEffectPawn(FVector(x, 0.0f, 0.0f));
        AQEffectTestPawn* target = SpawnEffectPawn(FVector(x + 80.0f, 0.0f, 0.0f));
        x += 1000.0f;
        TickFrames(3);
        Shock(source, causer, c.m_row, c.m_generation, false);
        AdvanceSeconds(0.08f);
        EXPECT_TRUE(source->Shocked()->m_found.IsEmpty()) << "not before the shortest delay";
        AdvanceSeconds(0.25f);
        EXPECT_EQ(source->Shocked()->m_found, c.m_jumps ? TArray<AQPawn*>{target} : TArray<AQPawn*>{});
        AdvanceSeconds(1.0f);
        EXPECT_EQ(source->Shocked()->m_found.Num(), c.m_jumps ? 1 : 0) << "one attempt per activation";
    }
}

// The reaction hands on the shock's row and causer one generation on; the generation, a byte, stays
// at its last value instead of starting over at 0.
TEST_F(QTraitWeaponEffectShockTest, TheReactionShocksTheFoundPawnOneGenerationOn)
{
    StartEffectServer(0);
    AQEffectTestPawn* causer = SpawnEffectPawn(FVector(5000.0f, 0.0f, 0.0f), QTI_Team0);
    struct FCase
    {
        uint8 m_generation;
        int32 m_next;
    } cases[] = {{0, 1}, {254, 255}, {255, 255}};
    float x = 0.0f;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_generation);
        AQEffectTestPawn* source = SpawnEffectPawn(FVector(x, 0.0f, 0.0f));
        AQEffectTestPawn* target = SpawnEffectPawn(FVector(x + 80.0f, 0.0f, 0.0f));
        x += 1000.0f;
        TickFrames(3);
        Shock(source, causer, ShockEndless, c.m_generation, false);
        EXPECT_TRUE(source->Shocked()->ShockSpreadTarget(target));
        UQEffectTestShock* handedOn = target->Shocked();
        EXPECT_TRUE(handedOn->IsTraitRunning());
        EXPECT_EQ(handedOn->m_shockGeneration, c.m_next);
        EXPECT_EQ(handedOn->m_effectDataRowName, ShockEndless);
        EXPECT_EQ(handedOn->m_instigatorPawn, causer);
    }
    EXPECT_FALSE(SpawnEffectPawn(FVector(x, 0.0f, 0.0f))->Shocked()->ShockSpreadTarget(nullptr)) << "no pawn, no shock";
}

// A chain through a line of enemies: the script shocks each found pawn one generation on, so a row
// of 3 spreads shocks five pawns and stops; pawns shocked already are not shocked back. Every client
// hears each jump as a record naming its copy of the target; the dedicated server draws no arc.
TEST_F(QTraitWeaponEffectShockTest, AShockChainsThroughEnemiesAndTheClientsHearEachJump)
{
    StartEffectServer(2);
    AQEffectTestPawn* causer = SpawnEffectPawn(FVector(0.0f, 3000.0f, 0.0f), QTI_Team0);
    TArray<AQEffectTestPawn*> line;
    for (int32 i = 0; i < 8; ++i)
    {
        line.Add(SpawnEffectPawn(FVector(100.0f * i, 0.0f, 0.0f)));
        line.Last()->SetReplicates(true);
    }
    TickFrames(10);
    line[0]->Shocked()->m_arcParticleSystem = NewObject<UParticleSystem>(GetTransientPackage());
    Shock(line[0], causer, ShockThreeSpreads, 0, true);
    AdvanceSeconds(2.0f);
    for (int32 i = 0; i < line.Num(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(line[i]->Shocked()->IsTraitRunning(), i <= 4);
        if (i <= 4) { EXPECT_EQ(line[i]->Shocked()->m_shockGeneration, i); }
        EXPECT_EQ(line[i]->Shocked()->m_found, i < 4 ? TArray<AQPawn*>{line[i + 1]} : TArray<AQPawn*>{});
    }
    EXPECT_EQ(line[0]->Shocked()->m_arcParticleComponent, nullptr);
    EXPECT_EQ(line[0]->Shocked()->m_arcTarget, nullptr);
    EXPECT_EQ(line[0]->Shocked()->m_traitRuntimeData.m_actorParam1, line[1]) << "the server keeps the record it sent";
    for (int32 client : {0, 1})
    {
        SCOPED_TRACE(client);
        for (int32 i = 0; i < 4; ++i)
        {
            const AQEffectTestPawn* copy = On(client, line[i]);
            ASSERT_NE(copy, nullptr);
            EXPECT_TRUE(copy->Shocked()->IsTraitRunning());
            ASSERT_EQ(copy->Shocked()->m_events.m_unpacked.Num(), 1);
            EXPECT_EQ(copy->Shocked()->m_events.m_unpacked[0].m_byteParam1, UQTrait_WeaponEffectShock::SpreadRecordMarker);
            EXPECT_EQ(copy->Shocked()->m_events.m_unpacked[0].m_actorParam1, On(client, line[i + 1]));
            EXPECT_TRUE(copy->Shocked()->m_found.IsEmpty()) << "clients look for no targets";
        }
    }
    // the shocks end with their time and may be shocked again afterwards
    AdvanceSeconds(5.0f);
    for (AQEffectTestPawn* pawn : line) EXPECT_FALSE(pawn->Shocked()->IsTraitRunning());
}

// On a machine that draws, the arc runs from this pawn's socket to the target's, each end moved by a
// jitter within its bounds, eight times an eighth of a second apart; then it goes back to the pool.
TEST_F(QTraitWeaponEffectShockTest, TheArcFlickersBetweenThePawnsAndGoesBackToThePool)
{
    StartEffectServer(1);
    AQEffectTestPawn* source = SpawnEffectPawn(FVector::ZeroVector);
    AQEffectTestPawn* target = SpawnEffectPawn(FVector(90.0f, 0.0f, 0.0f));
    source->SetReplicates(true);
    target->SetReplicates(true);
    TickFrames(10);
    AQEffectTestPawn* sourceCopy = On(0, source);
    AQEffectTestPawn* targetCopy = On(0, target);
    ASSERT_NE(sourceCopy, nullptr);
    ASSERT_NE(targetCopy, nullptr);
    UQEffectTestShock* shock = sourceCopy->Shocked();
    shock->SpawnArcFX(targetCopy);
    EXPECT_EQ(shock->m_arcParticleComponent, nullptr) << "no arc without its effect";
    shock->m_arcParticleSystem = NewObject<UParticleSystem>(GetTransientPackage());
    shock->SpawnArcFX(targetCopy);
    UParticleSystemComponent* arc = shock->m_arcParticleComponent;
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(shock->m_arcTarget, targetCopy);
    EXPECT_EQ(arc->Template, shock->m_arcParticleSystem);
    FVector from;
    FVector to;
    ASSERT_TRUE(arc->GetBeamSourcePoint(0, from));
    ASSERT_TRUE(arc->GetBeamTargetPoint(0, to));
    const FVector sourceSocket = sourceCopy->GetMesh()->GetSocketLocation(shock->m_arcLocationSocketName);
    const FVector targetSocket = targetCopy->GetMesh()->GetSocketLocation(shock->m_arcLocationSocketName);
    const FVector jitter = from - sourceSocket;
    EXPECT_LE(FMath::Abs(jitter.X), 5.0f);
    EXPECT_LE(FMath::Abs(jitter.Y), 5.0f);
    EXPECT_LE(FMath::Abs(jitter.Z), 15.0f);
    EXPECT_TRUE((targetSocket - to).Equals(jitter, 1e-3f)) << "the target end moves the other way";
    AdvanceSeconds(0.8f);
    EXPECT_EQ(arc->GetBeamPointUpdates(), 2 * 7) << "an update every eighth of a second";
    EXPECT_EQ(shock->m_arcParticleComponent, arc);
    AdvanceSeconds(0.25f);
    EXPECT_EQ(arc->GetBeamPointUpdates(), 0) << "given back: the pool forgot its points";
    EXPECT_EQ(shock->m_arcParticleComponent, nullptr);
    const AQComponentPoolManager* pool = AQComponentPoolManager::GetInstance(ClientWorld(0));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetNumFreeParticleComponents(), 1);
    // a script's update without an arc is a logged no-op
    FLogCapture log;
    shock->SetArcFXPoints();
    EXPECT_EQ(log.Count("SetArcFXPoints without an arc", "LogQTrait", ELogVerbosity::Warning), 1);
}
