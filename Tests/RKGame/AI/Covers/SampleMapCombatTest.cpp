// The sample map's combat area as the dedicated server runs it: the sample game's AI world carries the
// threat manager its content class adds, the area's combat zone takes the area's cover points, and unit
// tests of the "Human Cover" and "Simple Shoot" trees: a human fighter picks the cover that faces the
// player standing in the open, runs there and shoots the player from it, or strafes and shoots in the
// open. The fighter of these tree tests is built, armed, given its row and told it sees the player by
// hand, standing in for the AI world's spawn steps and the sensors; SampleHordeFightNetTest runs the
// chain from the sample content through a spawn request to the shots end to end.
#include "RKGame/AI/Behavior/QAIMeleeTestWorld.h"
#include "RKGame/AI/Covers/QAICoverTestWorld.h"
#include "RKGame/Weapons/InstantShotTestSupport.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Components/QAIThreatManager.h"
#include "AI/Targets/QAITarget.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Engine/Curves/CurveFloat.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Inventory/QInventory.h"
#include "Navigation/NavGeometryExport.h"
#include "TestUtilities/SampleMapWorld.h"
#include "Trait/QTrait_InCover.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <functional>
#include <memory>

namespace
{
// The in-cover trait as the pawn's script plays it: a reaction, once started, runs.
class UQSampleCombatInCoverTrait : public UQTrait_InCover
{
    DECLARE_CLASS(UQSampleCombatInCoverTrait, UQTrait_InCover)

public:
    using Super::Super;
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
};

// The weapon tests' rifle in a fighter's hands: with no mesh of its own its muzzle is where it is.
class AQSampleCombatRifle : public AQTestInstantRifle
{
    DECLARE_CLASS(AQSampleCombatRifle, AQTestInstantRifle)

public:
    using Super::Super;
    void GetMuzzleOrigin(FVector& r_location, FRotator& r_rotation) const override
    {
        r_location = GetActorLocation();
        r_rotation = GetActorRotation();
    }
};
}  // namespace
IMPLEMENT_CLASS(UQSampleCombatInCoverTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQSampleCombatRifle, "/Script/RKGameTests", CLASS_None)

namespace
{
// The player's spot in the open north of the combat area's two low walls; the fighter comes in from the south.
const FVector PlayerFeet(-6000.0f, -4900.0f, 0.0f);
const FVector FighterFeet(-6000.0f, -7000.0f, 0.0f);
constexpr float Frame = 1.0f / 30.0f;

UCurveFloat* SampleCombatCurve(UObject* outer, float value)
{
    UCurveFloat* curve = NewObject<UCurveFloat>(outer);
    curve->FloatCurve.AddKey(0.0f, value);
    return curve;
}

class SampleMapCombatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_map = std::make_unique<FSampleMapWorld>(true);
        m_world = m_map->GetWorld();
        ASSERT_NE(m_world, nullptr) << *m_map->GetError();
        m_zone = m_map->FindActor<AQAICombatZone>("CombatZone_South");
        ASSERT_NE(m_zone, nullptr) << "the combat area is streamed in";
        m_aiWorld = AQAIWorld::GetInstance(m_zone);
        ASSERT_NE(m_aiWorld, nullptr);
    }
    void TearDown() override
    {
        QAIBehaviorFactoryList::Reset();
        m_world = nullptr;
        m_map.reset();
    }
    void Tick(int32 frames = 1)
    {
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, Frame);
    }
    ULevel* CombatLevel() const
    {
        for (ULevel* level : m_world->GetLevels())
            if (level && level->GetOutermost()->GetName().Contains("Sample_Combat")) return level;
        return nullptr;
    }
    // The game's navigation mesh over the combat area (the sample map has the engine's only): the
    // zone's floor and the area's walls.
    bool BuildCombatNavMesh()
    {
        ULevel* level = CombatLevel();
        if (!level) return false;
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQRecastNavMesh* mesh = m_world->SpawnActor<AQRecastNavMesh>(AQRecastNavMesh::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        mesh->RegisterAllAreaClasses();
        const FBox floor = m_zone->GetWorldBounds();
        FNavMeshBuildInput input;
        input.AddQuad(FVector(floor.Min.X, floor.Min.Y, 0), FVector(floor.Max.X, floor.Min.Y, 0), FVector(floor.Max.X, floor.Max.Y, 0),
                      FVector(floor.Min.X, floor.Max.Y, 0));
        FNavGeometryExport::ExportLevel(*level, input);
        TSharedPtr<FRecastNavMeshData> data = FNavMeshBuilder::Build(input, mesh->GetBuildSettings());
        mesh->SetNavMeshData(data);
        return data.IsValid() && m_aiWorld->GetNavMesh() == mesh;
    }
    // A player's pawn whose body the weapons hit, standing in the open.
    AQPawnPlayer* SpawnPlayer()
    {
        AQPawnPlayer* player = QAINavTest::SpawnControlledPlayer(m_world, PlayerFeet, FRotator(0.0f, -90.0f, 0.0f));
        QAITestAddWeaponBody(player);
        // the game's traces of sight hit a pawn's body (its mesh's physics); the test pawn has no mesh asset
        player->GetCapsuleComponent()->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);
        return player;
    }
    // A human fighter with the cover components, the cover tuning, a rifle and the in-cover trait, in
    // combat with player: all set by hand, in place of the spawn steps (the unit tests' stand-in).
    AQAIController* SpawnFighter(AQPawnPlayer* player)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPawnAI* pawn = m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FighterFeet + FVector(0, 0, 90), FRotator(0.0f, 90.0f, 0.0f), params);
        pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
        AQAIController* controller = m_world->SpawnActor<AQAIController>(AQAIController::StaticClass(), FighterFeet, FRotator::ZeroRotator, params);
        NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
        NewObject<UQAIPathFollowerComponent>(controller, UQAIPathFollowerComponent::StaticClass(), FName("PathFollower"))->RegisterComponent();
        controller->Possess(pawn);
        NewObject<UQCoverEvaluationComponent>(pawn, UQCoverEvaluationComponent::StaticClass(), FName("CoverEvaluation"))->RegisterComponent();
        NewObject<UQAITakeCoverComponent>(pawn, UQAITakeCoverComponent::StaticClass(), FName("TakeCover"))->RegisterComponent();
        FQS_CharacterDataTableRow row = QAICoverTest::CoverRow();
        row.m_damageAIvsPlayer = 30.0f;  // what its hits take from a player
        FQAICoverTestWorld::GiveRow(pawn, row);
        controller->UpdateCharacterData();
        pawn->SetStanceInternal(QAIS_InCombat);
        pawn->m_currentAttackTarget = player;

        params.Owner = pawn;
        params.Instigator = pawn;
        AQTestInstantRifle* rifle = m_world->SpawnActor<AQSampleCombatRifle>(AQSampleCombatRifle::StaticClass(), pawn->GetActorLocation(), FRotator::ZeroRotator, params);
        // in the fighter's hands: the muzzle is where its shots start
        rifle->AttachRootComponentToActor(pawn, NAME_None, EAttachLocation::SnapToTarget);
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        pawn->GetInventory()->SetActiveItemActor(QIST_MainHand, rifle);
        EXPECT_TRUE(rifle->ActivateItem(pawn, QIST_MainHand, true));
        rifle->ActivateComponentShooting(rifle->m_shooting);
        rifle->m_shooting->Activate(true);
        pawn->m_shootPattern.m_refireIntervalOverDistance = SampleCombatCurve(pawn, 0.05f);
        pawn->m_shootPattern.m_pauseTimeOverDistance = SampleCombatCurve(pawn, 0.2f);
        pawn->m_shootPattern.m_numShotsOverDistance = SampleCombatCurve(pawn, 2.0f);

        UQTrait_InCover* trait = NewObject<UQSampleCombatInCoverTrait>(pawn, UQSampleCombatInCoverTrait::StaticClass(), FName("InCoverTrait"));
        trait->m_name = FName("QTrait_InCover");
        pawn->m_traits.Add(trait);
        trait->RegisterComponent();
        pawn->GetCharacterMovement()->bUseRVOAvoidance = true;
        return controller;
    }
    // The fighter's record of the player: seen now, a valid target shot at lately (in place of its vision).
    void SeePlayer(AQAIController* controller, AQPawnPlayer* player)
    {
        UQAITargetListComponent* list = controller->GetTargetListComponent();
        FQAITarget* record = list ? list->GetAndCreateTarget(player, true) : nullptr;
        if (!record) return;
        record->UpdateFromVision(m_world->GetTimeSeconds(), player->GetActorLocation());
        record->m_isValidTarget = true;
        record->m_isInSight = true;
        record->m_isSpotted = true;
        record->MarkAttacked();
    }

    std::unique_ptr<FSampleMapWorld> m_map;
    UWorld* m_world = nullptr;
    AQAICombatZone* m_zone = nullptr;
    AQAIWorld* m_aiWorld = nullptr;
};
}  // namespace

TEST_F(SampleMapCombatTest, TheSampleAIWorldCarriesTheThreatManagerAndTheZoneTheAreasCoverPoints)
{
    EXPECT_EQ(m_aiWorld->GetClass()->GetName().GetStd(), "BP_SampleAIWorld_C");
    UQAIThreatManager* threats = m_aiWorld->m_threatManager;
    ASSERT_NE(threats, nullptr) << "found among the AI world's components at start-up";
    EXPECT_EQ(threats->GetOwner(), m_aiWorld);
    EXPECT_EQ(threats->GetFName(), FName("Threat Manager"));
    EXPECT_TRUE(threats->IsRegistered());
    EXPECT_EQ(UQAIThreatManager::GetInstance(m_zone), threats);

    bool zoneJoined = false;
    for (const TWeakObjectPtr<AQAICombatZone>& zone : m_aiWorld->m_globalAICombatZones) zoneJoined |= zone.Get() == m_zone;
    EXPECT_TRUE(zoneJoined);
    const FVector placed[] = {FVector(-6800.0f, -5960.0f, 0.0f), FVector(-5200.0f, -5960.0f, 0.0f), FVector(-6000.0f, -7240.0f, 0.0f)};
    ASSERT_EQ(m_zone->GetCoverPointCount(), 3);
    for (const FVector& location : placed)
    {
        const FQAICoverPoint* found = nullptr;
        for (const FQAICoverPoint& point : m_zone->m_coverPoints)
            if (point.m_location.Equals(location, 1.0f)) found = &point;
        ASSERT_NE(found, nullptr) << *location.ToString();
        EXPECT_NEAR(found->m_rotation.Yaw, 90.0f, 0.1f) << "faces north, towards the open ground";
        EXPECT_EQ(found->m_occupant.Get(), nullptr);
    }

    // the manager ticks in the sample world: a hazard lives until its end comes within the lead time
    FQHazard hazard;
    hazard.m_location = FVector(-6000.0f, -6000.0f, 0.0f);
    hazard.m_radius = 300.0f;
    hazard.m_timeWhenExplode = 1.0f;
    const int32 id = UQAIThreatManager::RegisterNewHazard(m_zone, hazard);
    EXPECT_GT(id, 0);
    ASSERT_EQ(threats->GetHazards().Num(), 1);
    EXPECT_EQ(threats->GetHazards()[0].m_debugName.GetStd(), "CombatZone_South");
    Tick(9);  // 0.3 s: still more than the lead time to go
    EXPECT_EQ(threats->GetHazards().Num(), 1);
    Tick(15);  // 0.8 s: within half a second of its end
    EXPECT_TRUE(threats->GetHazards().IsEmpty());
}

TEST_F(SampleMapCombatTest, UnitTestOfHumanCoverAFighterArmedByHandTakesTheCoverFacingThePlayerAndShootsFromIt)
{
    ASSERT_TRUE(BuildCombatNavMesh());
    AQPawnPlayer* player = SpawnPlayer();
    AQAIController* controller = SpawnFighter(player);
    AQPawnAI* pawn = controller->GetPawnAI();
    UQAITakeCoverComponent* takeCover = pawn->GetTakeCoverComponent();
    ASSERT_NE(takeCover, nullptr);
    Tick(3);
    const float health = player->GetHealth();
    ASSERT_GT(health, 0.0f);

    UQAIBehaviorComponent* behavior = controller->GetBehaviorComponent();
    ASSERT_NE(behavior, nullptr);
    behavior->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = player;
    const FQS_AIKismetBehavior humanCover = UQKismetFunctionLibrary::AIHumanCover();
    const QAIBehaviorFactory factory = UQAIBehaviorComponent::GetBehaviorFactory(humanCover);
    ASSERT_NE(factory, nullptr);
    behavior->RunBehavior(factory, humanCover.m_creationData);
    ASSERT_NE(behavior->GetMainBehavior(), nullptr);

    const auto stepUntil = [&](const std::function<bool()>& done, int32 frames)
    {
        for (int32 i = 0; i < frames && !done(); ++i)
        {
            SeePlayer(controller, player);
            Tick();
        }
        return done();
    };
    // it claims a cover rated against the player and runs there
    ASSERT_TRUE(stepUntil([&] { return takeCover->GetCurrentCover() != nullptr; }, 90)) << "a cover is claimed";
    const FQAICoverPoint* cover = takeCover->GetCurrentCover();
    EXPECT_NEAR(cover->m_location.Y, -5960.0f, 1.0f) << "behind a low wall, within the combat range of the player: " << *cover->m_location.ToString();
    EXPECT_EQ(cover->m_occupant.Get(), pawn);
    const FVector toPlayer = (player->GetActorLocation() - cover->m_location).GetSafeNormal2D();
    EXPECT_GT(FVector::DotProduct(cover->m_rotation.Vector(), toPlayer), 0.5f) << "the cover faces the player";
    ASSERT_TRUE(stepUntil([&] { return FVector::Dist2D(pawn->GetActorLocation(), cover->m_location) < 60.0f; }, 450))
        << "reached: " << *pawn->GetActorLocation().ToString();

    // and from there it shoots the player
    ASSERT_TRUE(stepUntil([&] { return player->GetHealth() < health; }, 300)) << "the player's pawn takes damage";
    EXPECT_LT(FVector::Dist2D(pawn->GetActorLocation(), cover->m_location), 80.0f) << "shooting from the cover";
    EXPECT_EQ(takeCover->GetCurrentCover(), cover);
}

TEST_F(SampleMapCombatTest, UnitTestOfSimpleShootAFighterArmedByHandInTheOpenShootsThePlayerAndStrafes)
{
    ASSERT_TRUE(BuildCombatNavMesh());
    AQPawnPlayer* player = SpawnPlayer();
    AQAIController* controller = SpawnFighter(player);
    AQPawnAI* pawn = controller->GetPawnAI();
    FQS_CharacterDataTableRow row = QAICoverTest::CoverRow();
    row.m_damageAIvsPlayer = 30.0f;
    row.m_combatDistanceStrafeMax = 3000.0f;
    row.m_minStrafeDistance = 200.0f;
    row.m_maxStrafeDistance = 400.0f;
    row.m_minStrafeTime = 0.5f;
    row.m_maxStrafeTime = 1.0f;
    row.m_minCombatStrafeDistance = 200.0f;
    row.m_maxCombatStrafeDistance = 400.0f;
    row.m_angleCombatStrafe = 45.0f;
    FQAICoverTestWorld::GiveRow(pawn, row);
    controller->UpdateCharacterData();
    pawn->GetTakeCoverComponent()->SetComponentTickEnabled(false);  // no cover: in the open
    Tick(3);
    const float health = player->GetHealth();
    const FVector start = pawn->GetActorLocation();

    UQAIBehaviorComponent* behavior = controller->GetBehaviorComponent();
    behavior->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = player;
    const FQS_AIKismetBehavior simpleShoot = UQKismetFunctionLibrary::AIBehaviorSimpleShoot(false);
    const QAIBehaviorFactory factory = UQAIBehaviorComponent::GetBehaviorFactory(simpleShoot);
    ASSERT_NE(factory, nullptr);
    behavior->RunBehavior(factory, simpleShoot.m_creationData);
    ASSERT_NE(behavior->GetMainBehavior(), nullptr);

    float farthest = 0.0f;
    float mostSideways = 0.0f;
    const FVector toPlayer = (player->GetActorLocation() - start).GetSafeNormal2D();
    for (int32 i = 0; i < 600 && (player->GetHealth() >= health || mostSideways < 100.0f); ++i)
    {
        SeePlayer(controller, player);
        Tick();
        const FVector moved = pawn->GetActorLocation() - start;
        farthest = FMath::Max(farthest, moved.Size2D());
        mostSideways = FMath::Max(mostSideways, FMath::Abs(FVector::CrossProduct(toPlayer, moved).Z));
    }
    EXPECT_LT(player->GetHealth(), health) << "the player's pawn takes damage";
    EXPECT_GT(mostSideways, 100.0f) << "it strafes across the line to the player; farthest " << farthest;
}
