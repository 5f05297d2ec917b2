// A zombie and a human on the game's controller run the generic behaviour their spawn info makes from
// the game's factories: each sees the player standing in the open with its own vision, walks to it
// over the navigation mesh and hurts it in melee through the weapon's damage road.
#include "RKGame/AI/Behavior/QAIMeleeTestWorld.h"
#include "RKGame/AI/Behavior/QAIBehaviorTreeText.h"

#include "AI/Behavior/Nodes/QAIMeleeTargetNode.h"
#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/Spawning/QAISpawnInfo.h"
#include "AI/World/QAIWorldZone.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <gtest/gtest.h>

// A spawn info whose script makes the setup the way the game's scripts do: melee in combat, a wait
// when idle, the reset after straying.
class UQTestFightSpawnInfo : public UQAISpawnInfo
{
    DECLARE_CLASS(UQTestFightSpawnInfo, UQAISpawnInfo)
public:
    using Super::Super;
    void CreateGenericBehavior() override
    {
        ++m_creations;
        const FQS_AIKismetBehavior unset;
        const FQS_AIKismetBehavior inCombat =
            m_enemyType >= QET_Assaulter ? UQKismetFunctionLibrary::AIBehaviorHumanMelee() : UQKismetFunctionLibrary::AIBehaviorSimpleMelee();
        m_genericBehavior = UQKismetFunctionLibrary::AIBehaviorBuildGeneric(nullptr, unset, UQKismetFunctionLibrary::AIBehaviorSimpleWait(5.0f, 5.0f),
                                                                           unset, unset, unset, unset, inCombat, unset, unset, unset, unset,
                                                                           UQKismetFunctionLibrary::AIBehaviorReset());
        m_genericBehavior->AddToRoot();
    }
    int32 m_creations = 0;
};
IMPLEMENT_CLASS(UQTestFightSpawnInfo, "/Script/RKGameTests", CLASS_None)

namespace
{
TEST(QAIGenericBehaviorFightTest, AZombieAndAHumanSeeThePlayerWalkToItAndHurtItInMelee)
{
    struct FCase
    {
        const char* what;
        QE_EnemyType enemyType;
        bool human;
        const char* combatBehavior;
    };
    const FCase cases[] = {
        {"zombie", QET_Walker, false, "Simple Melee"},
        {"human", QET_Savage, true, "Human Melee"},
    };
    for (const FCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        const FVector playerFeet(900.0f, 0.0f, 0.0f);
        FQAIMeleeTestWorld world(FVector::ZeroVector, playerFeet);
        // the agent knows nothing yet: what it fights it has to see
        UQAITargetListComponent* targets = world.m_controller->GetTargetListComponent();
        targets->ClearTargets();
        targets->m_bestTargetIndex = -1;
        world.SetBlackboard(QAIBBE_Target, nullptr);
        // the zone the AI world's vision turns look for targets in
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAIWorldZone* zone = world.World()->SpawnActor<AQAIWorldZone>(AQAIWorldZone::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        world.m_nav.m_aiWorld->SetAIWorldZone(zone);
        zone->AddTarget(world.m_pawn);
        zone->AddTarget(world.m_player);

        FQS_CharacterDataTableRow row;
        row.m_visionRange = 3000.0f;
        row.m_visionAngle = 90.0f;
        row.m_becomeInvisibleTime = 5.0f;
        row.m_meleeAttackAngle = 30.0f;
        row.m_meleeAttackPursueTime = -1.0f;
        row.m_maxAttackRange = 1500.0f;
        row.m_combatMovementSpeed = 400.0f;  // units per second
        row.m_roamingMovementSpeed = 150.0f;
        row.m_damageAIvsPlayer = 30.0f;  // what its hits take from a player
        world.m_controller->SetCharacterData(row);
        world.m_controller->UpdateCharacterData();

        UQTestFightSpawnInfo* spawnInfo = NewObject<UQTestFightSpawnInfo>();
        spawnInfo->AddToRoot();
        spawnInfo->m_enemyType = test.enemyType;
        world.m_controller->SetSpawnInfo(spawnInfo);
        EXPECT_EQ(world.m_controller->IsHumanType(), test.human);
        EXPECT_EQ(world.m_pawn->IsHumanType(), test.human);

        world.m_pawn->RunDefaultBehavior();
        EXPECT_EQ(spawnInfo->m_creations, 1);
        ASSERT_NE(spawnInfo->m_genericBehavior, nullptr);
        const QAIActiveBehaviorNode* root = world.m_component->GetMainBehavior();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(world.m_component->GetBehaviorState(), QAIBS_Generic);
        EXPECT_TRUE(QAITreeText(root).Contains(FString::Printf("\"%s\"+(MeleeTarget)", test.combatBehavior))) << *QAITreeText(root);

        const float health = world.m_player->GetHealth();
        ASSERT_GT(health, 0.0f);
        bool sawThePlayer = false;
        bool ranTheMelee = false;
        int32 frames = 0;
        for (; frames < 400 && world.m_player->GetHealth() >= health; ++frames)
        {
            // the AI world's turn for the agent's vision
            world.m_controller->m_sensorVisionComponent->UpdateVision();
            world.Tick(1, 0.05f);
            const FQAITarget* record = world.PlayerRecord();
            sawThePlayer = sawThePlayer || (record && record->m_isInSight);
            // stands in for the target list's aggro ranking, which is not built: a seen target ranks first
            if (record && record->m_isInSight) targets->m_bestTargetIndex = int32(record - targets->m_targets);
            const QAIActiveBehaviorNode* running = world.m_component->GetMainBehavior();
            ranTheMelee = ranTheMelee || (running && running->m_activeAction && running->m_activeAction->IsA<QAIMeleeTargetNode>());
        }
        EXPECT_TRUE(sawThePlayer);
        EXPECT_TRUE(ranTheMelee);
        EXPECT_LT(world.m_player->GetHealth(), health) << "after " << frames << " frames the agent stands at " << *world.m_pawn->GetActorLocation().ToString();
        EXPECT_GT(FVector::Dist2D(world.m_pawn->GetActorLocation(), FVector::ZeroVector), 400.0f) << "it walked to the player";
        EXPECT_EQ(world.m_component->GetMainBehavior(), root) << "the generic tree stays";

        world.m_pawn->RunDefaultBehavior();
        EXPECT_EQ(spawnInfo->m_creations, 1) << "the setup is made once per spawn info";
        spawnInfo->m_genericBehavior->RemoveFromRoot();
        spawnInfo->RemoveFromRoot();
    }
}
}  // namespace
