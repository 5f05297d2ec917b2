// A small tree on the sample map: an armed agent on the server walks over the map's navigation mesh
// to the player it has in its blackboard, thrusts at it and hurts it through the weapons' damage road.
#include "RKGame/AI/Behavior/QAIMeleeTestWorld.h"

#include "AI/Behavior/Nodes/QAIMeleeTargetNode.h"
#include "AI/Behavior/System/QAIBehaviorFactory.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "TestUtilities/ProjectConfigScope.h"
#include "TestUtilities/SampleMapWorld.h"

#include <gtest/gtest.h>

TEST(QAISampleMapBehaviorTest, AnArmedAgentWalksToThePlayerOnTheSampleMapAndHurtsItInMelee)
{
    FProjectConfigScope config;
    // the director would take the agent back before the player it walks to is placed
    const FScopedAISpawningMode automation(QAISpawningMode_Automation);
    FSampleMapWorld map;
    UWorld* world = map.GetWorld();
    ASSERT_NE(world, nullptr) << *map.GetError();
    ASSERT_NE(AQAIWorld::GetInstance(world), nullptr);
    ASSERT_NE(AQAIWorld::GetInstance(world)->GetNavMesh(0), nullptr);

    // open floor of the map, 800 apart
    const FVector start(-4000.0f, 1500.0f, 0.0f);
    const FVector playerFeet(-3200.0f, 1500.0f, 0.0f);
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQTestScriptedAIPawn* pawn =
        world->SpawnActor<AQTestScriptedAIPawn>(AQTestScriptedAIPawn::StaticClass(), start + FVector(0, 0, 100), FRotator::ZeroRotator, params);
    pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
    pawn->m_finishedSpawning = true;
    AQAIController* controller = world->SpawnActor<AQAIController>(AQAIController::StaticClass(), start, FRotator::ZeroRotator, params);
    NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
    NewObject<UQAIPathFollowerComponent>(controller, UQAIPathFollowerComponent::StaticClass(), FName("PathFollower"))->RegisterComponent();
    controller->Possess(pawn);
    UQAIBehaviorComponent* component = controller->GetBehaviorComponent();
    ASSERT_NE(component, nullptr);

    AQPawnPlayer* player = QAINavTest::SpawnControlledPlayer(world, playerFeet, FRotator(0, 180, 0));
    QAITestAddWeaponBody(player);
    UDataTable* table = nullptr;
    ASSERT_NE(QAITestArmForThrust(pawn, table), nullptr);
    for (int32 frame = 0; frame < 10; ++frame) world->Tick(LEVELTICK_All, 0.05f);  // both stand on the floor

    // as perception leaves it: the player seen, in the blackboard
    FQAITarget* record = controller->GetTargetListComponent()->GetAndCreateTarget(player, true);
    ASSERT_NE(record, nullptr);
    record->m_isValidTarget = true;
    record->m_isInSight = true;
    record->m_isSpotted = true;
    record->m_lastSensedLocation = player->GetActorLocation();
    component->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = player;

    QAIMeleeTargetNode* node = nullptr;
    FQAIMeleeTestWorld::s_build = [&node](QAINode* root) {
        node = QAIBuildMeleeTarget(root, "melee");
        node->m_targetEntry = QAIBBE_Target;
        return node;
    };
    component->RunBehavior(&FQAIMeleeTestWorld::Factory, FQS_AIBehaviorCreationData());
    ASSERT_NE(node, nullptr);

    const float health = player->GetHealth();
    ASSERT_GT(health, 0.0f);
    bool ranTheNode = false;
    int32 frames = 0;
    for (; frames < 400 && player->GetHealth() >= health; ++frames)
    {
        world->Tick(LEVELTICK_All, 0.05f);
        const QAIActiveBehaviorNode* root = component->GetMainBehavior();
        ranTheNode = ranTheNode || (root && root->m_activeAction == node);
    }
    EXPECT_TRUE(ranTheNode);
    EXPECT_LT(player->GetHealth(), health) << "after " << frames << " frames the agent stands at " << *pawn->GetActorLocation().ToString();
    EXPECT_GT(FVector::Dist2D(pawn->GetActorLocation(), start), 400.0f) << "it walked to the player";
    EXPECT_LT(FVector::Dist2D(pawn->GetActorLocation(), player->GetActorLocation()), 300.0f);

    FQAIMeleeTestWorld::s_build = nullptr;
    QAIBehaviorFactoryList::Reset();
    table->RemoveFromRoot();
    AQTestAIThrustWeapon::s_table = nullptr;
}
