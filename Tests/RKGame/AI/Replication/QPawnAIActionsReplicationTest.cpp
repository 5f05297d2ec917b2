// AI pawns moved on the server by their own actions (a go-to over the navigation mesh, a turn, a
// montage's move to its start, a melee swing at the near player) reach two players through the per-player movement records: the near
// player hears of every change, the far one at its level-of-detail interval, and in the end both
// clients place the pawns where the server has them, within the records' rounding. A dodge and a
// circling leg around a player reach both players too, and so does the dodge a hit on the server sets
// off.
#include "AI/Behavior/Nodes/QAICircleAroundNode.h"
#include "AI/Behaviors/QAIBehaviors.h"
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Components/QAIDodgeComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Replication/QAIMovementReplicationHandler.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "GameFramework/DamageEvents.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Navigation/NavMeshBuilder.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/AI/Replication/QAITwoClientAITest.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_AIDodge.h"
#include "Trait/QTrait_Melee.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QMeleeAttack.h"
#include "Weapons/QWeapon.h"

#include <gtest/gtest.h>

namespace
{
constexpr float FloorZ = -100.0f;  // the top of the test floor

// An AI pawn heard of at once by a player within 3000 units and twice a second beyond.
class AQActionsRunAI : public AQPawnAI
{
    DECLARE_CLASS(AQActionsRunAI, AQPawnAI)
public:
    explicit AQActionsRunAI(const FObjectInitializer& init) : Super(init)
    {
        FQActorReplicationLODData nearEntry;
        nearEntry.m_distance = 0.0f;
        nearEntry.m_updateFrequency = 0;
        m_replicationLOD.Add(nearEntry);
        FQActorReplicationLODData farEntry;
        farEntry.m_distance = 3000.0f;
        farEntry.m_updateFrequency = 2;
        m_replicationLOD.Add(farEntry);
        if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
    }
};

// The same with the AI dodge trait, on the server and on every client.
class AQActionsRunDodgerAI : public AQActionsRunAI
{
    DECLARE_CLASS(AQActionsRunDodgerAI, AQActionsRunAI)
public:
    explicit AQActionsRunDodgerAI(const FObjectInitializer& init) : Super(init) { m_traitBlueprints = {UQTrait_AIDodge::StaticClass()}; }
};

// Players that stand where they are put.
class AQActionsRunPlayerPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQActionsRunPlayerPawn, AQPawnPlayer)
public:
    using Super::Super;
    void BeginPlay() override
    {
        Super::BeginPlay();
        if (GetCharacterMovement()) GetCharacterMovement()->SetComponentTickEnabled(false);
    }
};

// A swing that lasts as long as the test runs: the attack stays active on the server.
class UQActionsRunSwing : public UQMeleeAttack
{
    DECLARE_CLASS(UQActionsRunSwing, UQMeleeAttack)
public:
    using Super::Super;
    bool TickAttack(float deltaTime, AQPawn* pawn, TArray<FHitResult>& outHits) override { return false; }
};

// An AI's melee weapon with one attack, "Swipe".
class AQActionsRunMeleeWeapon : public AQWeapon
{
    DECLARE_CLASS(AQActionsRunMeleeWeapon, AQWeapon)
public:
    explicit AQActionsRunMeleeWeapon(const FObjectInitializer& init) : Super(init)
    {
        m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Melee");
        FQMeleeAttackDefinition swipe;
        swipe.m_meleeAttackBlueprint = UQActionsRunSwing::StaticClass();
        swipe.m_meleeAttackName = FName("Swipe");
        m_melee->m_meleeAttackDefinitions.Add(swipe);
    }
    void OnWeaponActivated() override
    {
        if (GetActiveMeleeComponent() != m_melee) ActivateComponentMelee(m_melee);
    }
    UQWeaponComponentMelee* m_melee = nullptr;
};

class AQActionsRunGameInfo : public AQTestGameInfoWithAI
{
    DECLARE_CLASS(AQActionsRunGameInfo, AQTestGameInfoWithAI)
public:
    explicit AQActionsRunGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQActionsRunPlayerPawn::StaticClass(); }
};
}

IMPLEMENT_CLASS(AQActionsRunAI, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQActionsRunDodgerAI, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQActionsRunPlayerPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQActionsRunGameInfo, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQActionsRunSwing, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQActionsRunMeleeWeapon, "/Script/RKGameTests", CLASS_None)

class QPawnAIActionsReplicationTest : public FQAITwoClientAITest
{
protected:
    void SetUp() override { SetUpWithGameMode(AQActionsRunGameInfo::StaticClass()); }

    template <typename TPawn = AQActionsRunAI>
    TPawn* SpawnAgent(const FVector& feet)
    {
        return FQAITwoClientAITest::SpawnAgent<TPawn>(feet);
    }

    // The pawn draws a melee weapon in its main hand and gets the melee trait its attacks start.
    AQActionsRunMeleeWeapon* ArmForMelee(AQPawnAI* pawn)
    {
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        FActorSpawnParameters params;
        params.Owner = pawn;
        params.Instigator = pawn;
        params.bNoFail = true;
        AQActionsRunMeleeWeapon* weapon =
            ServerWorld()->SpawnActor<AQActionsRunMeleeWeapon>(AQActionsRunMeleeWeapon::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(pawn->GetInventory());
        pawn->GetInventory()->m_inventoryItems.Add(item);
        weapon->SetInventoryItem(item);
        pawn->GetInventory()->SetActiveItemActor(QIST_MainHand, weapon);
        if (!weapon->ActivateItem(pawn, QIST_MainHand, true)) return nullptr;
        UQTrait_Melee* trait = NewObject<UQTrait_Melee>(pawn, UQTrait_Melee::StaticClass(), FName("MeleeTrait"));
        trait->m_name = FName("QTrait_Melee");
        pawn->m_traits.Add(trait);
        pawn->m_traitMeleeName = trait->m_name;
        trait->RegisterComponent();
        return weapon;
    }

    int32 Received(int32 client, uint8 id) const { return UQAIMovementReplicationHandler::GetReceivedCount(ClientWorld(client), id); }

    // Each axis within half a unit (the record's whole units) and the yaw within one step of the byte.
    static void ExpectPlacedAsOnTheServer(const AQPawnAI* server, const AQPawnAI* copy, const char* what)
    {
        SCOPED_TRACE(what);
        ASSERT_NE(copy, nullptr);
        const FVector at = server->GetActorLocation();
        const FVector seen = copy->GetActorLocation();
        EXPECT_LE(FMath::Abs(seen.X - at.X), 0.5f + 1e-3f) << *seen.ToString() << " / " << *at.ToString();
        EXPECT_LE(FMath::Abs(seen.Y - at.Y), 0.5f + 1e-3f) << *seen.ToString() << " / " << *at.ToString();
        EXPECT_LE(FMath::Abs(seen.Z - at.Z), 0.5f + 1e-3f) << *seen.ToString() << " / " << *at.ToString();
        const float yawDelta = FMath::Abs(FRotator::NormalizeAxis(copy->GetActorRotation().Yaw - server->GetActorRotation().Yaw));
        EXPECT_LE(yawDelta, 360.0f / 256.0f + 1e-3f);
    }
};

TEST_F(QPawnAIActionsReplicationTest, ActionsOnTheServerReachBothPlayersAtTheirIntervalsAndEndWhereTheServerHasThePawns)
{
    StartServer(2);
    ASSERT_TRUE(BuildNavMesh());
    // the first player stands by the agents, the second 6000 units away
    APawn* nearPlayer = ServerControllerOf(0)->GetPawn();
    APawn* farPlayer = ServerControllerOf(1)->GetPawn();
    ASSERT_NE(nearPlayer, nullptr);
    ASSERT_NE(farPlayer, nullptr);
    nearPlayer->SetActorLocation(FVector(0, 0, FloorZ + 90));
    farPlayer->SetActorLocation(FVector(6000, 6000, FloorZ + 90));

    AQActionsRunAI* walker = SpawnAgent(FVector(-1500, 0, FloorZ));
    AQActionsRunAI* turner = SpawnAgent(FVector(0, 800, FloorZ));
    AQActionsRunAI* actor = SpawnAgent(FVector(0, -800, FloorZ));
    AQActionsRunAI* fighter = SpawnAgent(FVector(150, 0, FloorZ));
    AQActionsRunMeleeWeapon* weapon = ArmForMelee(fighter);
    ASSERT_NE(weapon, nullptr);
    TickFrames(10);  // the pawns land on the floor and reach the clients
    for (const AQActionsRunAI* pawn : {walker, turner, actor, fighter})
    {
        ASSERT_NE(pawn->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
        ASSERT_NE(FindClientCopy(0, pawn), nullptr);
        ASSERT_NE(FindClientCopy(1, pawn), nullptr);
    }

    // the walker's go-to across the mesh, roaming
    QAIGotoProcedure go;
    go.Bind(walker->GetAIController());
    go.m_acceptanceRadius = 60.0f;
    const FVector goal(-300, 400, FloorZ);
    ASSERT_TRUE(go.FindPath(goal));
    bool found = false;
    ASSERT_TRUE(go.PollPathQuery(found));
    ASSERT_TRUE(found);
    go.StartFollowing(false);
    // the turner turns to face east, the actor's montage first takes it to its start
    turner->PlayCustomMontage(nullptr, 1.0f, FVector(-1, -1, -1), FRotator(0, 90, 0), 180.0f, FRotator::ZeroRotator, false, false, 1.0f, false);
    const FVector montageStart(200, -700, actor->GetActorLocation().Z);  // on the floor where it stands
    actor->MulticastPlayCustomMontage(nullptr, 1.0f, montageStart, FRotator(0, 180, 0), 300.0f, FRotator::ZeroRotator);
    EXPECT_TRUE(actor->IsInterpolatingLocation());
    // the fighter swings at the near player; both players' copies of its weapon hear of the swing
    TArray<int32> swingsHeard = {0, 0};
    for (int32 client = 0; client < 2; ++client)
    {
        AQActionsRunMeleeWeapon* copy = FindClientCopy(client, weapon);
        ASSERT_NE(copy, nullptr) << "client " << client;
        copy->m_melee->OnMeleeStarted.AddLambda([&swingsHeard, client](FName) { ++swingsHeard[client]; });
    }
    ASSERT_EQ(fighter->GetActiveWeapon(QIST_MainHand), weapon);
    ASSERT_EQ(weapon->GetActiveMeleeComponent(), weapon->m_melee);
    ASSERT_NE(weapon->m_melee->GetMeleeAttackByName(FName("Swipe")), nullptr);
    ASSERT_TRUE(fighter->StartMeleeAttack(FName("Swipe"), nearPlayer, QIST_MainHand, true));

    const uint8 walkerId = walker->GetReplicationID();
    const int32 nearBefore = Received(0, walkerId);
    const int32 farBefore = Received(1, walkerId);
    bool reached = false;
    int32 frames = 0;
    for (; frames < 300 && !reached; ++frames)
    {
        ASSERT_TRUE(go.FollowPath(FrameSeconds, QAIMVM_Roaming, nullptr, reached, nullptr, false, false, false)) << "frame " << frames;
        Tick();
    }
    ASSERT_TRUE(reached) << "after " << frames << " frames at " << *walker->GetActorLocation().ToString();
    EXPECT_EQ(walker->GetStance(), QAIS_Roaming);
    EXPECT_LT(FVector::Dist2D(walker->GetActorLocation(), goal), 61.0f);
    const float seconds = frames * FrameSeconds;
    const int32 nearUpdates = Received(0, walkerId) - nearBefore;
    const int32 farUpdates = Received(1, walkerId) - farBefore;
    EXPECT_GE(nearUpdates, frames - 2) << "the near player hears of every frame's move";
    EXPECT_GE(farUpdates, FMath::FloorToInt(seconds * 2.0f) - 1) << "the far one twice a second";
    EXPECT_LE(farUpdates, FMath::CeilToInt(seconds * 2.0f) + 1);

    TickFrames(30);  // the last changes reach the far player too
    EXPECT_TRUE(weapon->m_melee->IsAttackActive(FName("Swipe"))) << "the swing runs on the server all along";
    EXPECT_EQ(swingsHeard, TArray<int32>({1, 1})) << "each player heard of the one swing once";
    EXPECT_NEAR(FRotator::ClampAxis(turner->GetActorRotation().Yaw), 90.0f, 1.0f);
    // the interpolation ends within its tolerance of the start
    EXPECT_FALSE(actor->IsInterpolatingLocation());
    EXPECT_LT(FMath::Abs(actor->GetActorLocation().X - montageStart.X), AQPawn::InterpolationLocationTolerance);
    EXPECT_LT(FMath::Abs(actor->GetActorLocation().Y - montageStart.Y), AQPawn::InterpolationLocationTolerance);
    EXPECT_GT(actor->GetActorLocation().X, 150.0f) << "it moved toward the start";
    EXPECT_NEAR(FRotator::ClampAxis(actor->GetActorRotation().Yaw), 180.0f, 1.0f);
    for (int32 client = 0; client < 2; ++client)
    {
        ExpectPlacedAsOnTheServer(walker, FindClientCopy(client, walker), client == 0 ? "walker, near player" : "walker, far player");
        ExpectPlacedAsOnTheServer(turner, FindClientCopy(client, turner), client == 0 ? "turner, near player" : "turner, far player");
        ExpectPlacedAsOnTheServer(actor, FindClientCopy(client, actor), client == 0 ? "actor, near player" : "actor, far player");
        ExpectPlacedAsOnTheServer(fighter, FindClientCopy(client, fighter), client == 0 ? "fighter, near player" : "fighter, far player");
    }
}

// A hit agent dodges on the server and both players see the same side-step; an agent circling the
// near player walks its legs around it and both clients place it where the server has it.
TEST_F(QPawnAIActionsReplicationTest, ADodgeAndACirclingAgentReachBothPlayers)
{
    StartServer(2);
    ASSERT_TRUE(BuildNavMesh());
    APawn* nearPlayer = ServerControllerOf(0)->GetPawn();
    APawn* farPlayer = ServerControllerOf(1)->GetPawn();
    ASSERT_NE(nearPlayer, nullptr);
    ASSERT_NE(farPlayer, nullptr);
    nearPlayer->SetActorLocation(FVector(0, 0, FloorZ + 90));
    farPlayer->SetActorLocation(FVector(6000, 6000, FloorZ + 90));

    AQActionsRunDodgerAI* dodger = SpawnAgent<AQActionsRunDodgerAI>(FVector(300, -300, FloorZ));
    AQActionsRunDodgerAI* circler = SpawnAgent<AQActionsRunDodgerAI>(FVector(-1500, 0, FloorZ));
    UQAIDodgeComponent* dodge = NewObject<UQAIDodgeComponent>(dodger->GetAIController(), UQAIDodgeComponent::StaticClass(), FName("Dodge"));
    dodge->RegisterComponent();
    TickFrames(10);
    for (const AQActionsRunDodgerAI* pawn : {dodger, circler})
    {
        ASSERT_NE(FindClientCopy(0, pawn), nullptr);
        ASSERT_NE(FindClientCopy(1, pawn), nullptr);
    }

    // the dodge
    dodge->NotifyDamageTaken();
    ASSERT_TRUE(dodge->EvaluateDodge());
    const UQTrait_AIDodge* trait = Cast<UQTrait_AIDodge>(dodger->GetTraitByName(FName("QTrait_AIDodge")));
    ASSERT_NE(trait, nullptr);
    ASSERT_TRUE(trait->IsTraitRunning());
    TickFrames(5);
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        const UQTrait_AIDodge* copy = Cast<UQTrait_AIDodge>(FindClientCopy(client, dodger)->GetTraitByName(FName("QTrait_AIDodge")));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsTraitRunning());
        EXPECT_EQ(copy->m_dodgeType, trait->m_dodgeType);
    }

    // the circling: its behaviour component runs the tree on the near player
    UQAIBehaviorComponent* behavior = circler->GetAIController()->GetBehaviorComponent();
    ASSERT_NE(behavior, nullptr);
    behavior->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = nearPlayer;
    behavior->RunBehavior(&QAIBHV_CircleCombat, FQS_AIBehaviorCreationData());
    const FVector start = circler->GetActorLocation();
    const FVector toStart = (start - nearPlayer->GetActorLocation()).GetSafeNormal2D();
    // until the first leg ends: the agent pauses before its next one
    const QAICircleAroundNode* circle = nullptr;
    for (int32 frame = 0; frame < 30 * 10 && !(circle && circle->m_pauseTimeLeft > 0.0f); ++frame)
    {
        Tick();
        const QAIActiveBehaviorNode* root = behavior->GetMainBehavior();
        circle = root && root->m_activeAction && root->m_activeAction->IsA<QAICircleAroundNode>() ? static_cast<const QAICircleAroundNode*>(root->m_activeAction) : nullptr;
    }
    ASSERT_NE(circle, nullptr);
    ASSERT_GT(circle->m_pauseTimeLeft, 0.0f) << "the first leg ended, now at " << *circler->GetActorLocation().ToString();
    const FVector toAgent = (circler->GetActorLocation() - nearPlayer->GetActorLocation()).GetSafeNormal2D();
    const float turned = FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(FVector::DotProduct(toStart, toAgent), -1.0f, 1.0f)));
    EXPECT_GE(turned, 140.0f) << "the agent went round the player to its far side";
    const float distance = FVector::Dist2D(circler->GetActorLocation(), nearPlayer->GetActorLocation());
    EXPECT_GT(distance, 1000.0f);
    EXPECT_LT(distance, 1500.0f);
    behavior->ClearBehaviors();  // the aborted leg stops the agent, so that the far player catches up
    TickFrames(30);
    for (int32 client = 0; client < 2; ++client)
        ExpectPlacedAsOnTheServer(circler, FindClientCopy(client, circler), client == 0 ? "circler, near player" : "circler, far player");
}

TEST_F(QPawnAIActionsReplicationTest, AHitOnTheServerSetsOffTheDodgeThatBothPlayersSee)
{
    StartServer(2);
    ASSERT_TRUE(BuildNavMesh());
    APawn* attacker = ServerControllerOf(0)->GetPawn();
    ASSERT_NE(attacker, nullptr);
    attacker->SetActorLocation(FVector(0, 0, FloorZ + 90));
    AQActionsRunDodgerAI* agent = SpawnAgent<AQActionsRunDodgerAI>(FVector(300, -300, FloorZ));
    UQAIDodgeComponent* dodge = NewObject<UQAIDodgeComponent>(agent->GetAIController(), UQAIDodgeComponent::StaticClass(), FName("Dodge"));
    dodge->RegisterComponent();
    TickFrames(10);
    for (int32 client = 0; client < 2; ++client) ASSERT_NE(FindClientCopy(client, agent), nullptr);

    // the damage intake tells the dodge whatever the game's damage rules let through
    FHitResult hit;
    hit.ImpactPoint = hit.Location = agent->GetActorLocation();
    const FPointDamageEvent event(10.0f, hit, FVector(1.0f, 0.0f, 0.0f), UQDamageType::StaticClass());
    agent->TakeDamage(10.0f, event, ServerControllerOf(0), attacker);
    EXPECT_FLOAT_EQ(dodge->m_lastDamageTime, ServerWorld()->GetTimeSeconds());
    ASSERT_TRUE(dodge->EvaluateDodge());
    TickFrames(5);
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        const UQTrait* trait = FindClientCopy(client, agent)->GetTraitByName(FName("QTrait_AIDodge"));
        ASSERT_NE(trait, nullptr);
        EXPECT_TRUE(trait->IsTraitRunning());
    }
}
