// The flee-or-melee phases: an agent circles first, may attack once a circling phase has run its
// length, and a phase in progress keeps its start.
#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"

#include "AI/Components/QAIFleeOrMeleeComponent.h"

#include <gtest/gtest.h>

TEST(QAIFleeOrMeleeComponentTest, CirclingAndMeleePhasesAlternateByTheirDurations)
{
    FQAIBehaviorTestWorld world("/Game/Tests/FleeOrMeleeMap");
    AQAIController* controller = world.SpawnAgent();
    UQAIFleeOrMeleeComponent* phases = NewObject<UQAIFleeOrMeleeComponent>(controller, UQAIFleeOrMeleeComponent::StaticClass(), FName("FleeOrMelee"));
    phases->RegisterComponent();
    phases->m_circleDuration = 10.0f;
    phases->m_meleeDuration = 5.0f;
    const auto at = [&](float seconds) { world.m_world->TimeSeconds = seconds; };

    at(100.0f);
    EXPECT_FALSE(phases->IsAllowedToAttack()) << "both stamps unset: circling first";
    EXPECT_TRUE(phases->IsAllowedToCircle());
    phases->OnBeginCircling();
    at(110.0f);
    EXPECT_FALSE(phases->IsAllowedToAttack()) << "the circling phase's 10 s are not over";
    at(110.5f);
    EXPECT_TRUE(phases->IsAllowedToAttack());
    phases->OnBeginMelee();
    at(112.0f);
    phases->OnBeginMelee();  // a melee phase in progress keeps its start
    EXPECT_FLOAT_EQ(phases->m_meleeStartTime, 110.5f);
    at(115.5f);
    EXPECT_TRUE(phases->IsAllowedToAttack()) << "5 s of melee, both ends included";
    at(115.6f);
    EXPECT_FALSE(phases->IsAllowedToAttack());
    EXPECT_TRUE(phases->IsAllowedToCircle());
    phases->OnBeginCircling();
    EXPECT_FLOAT_EQ(phases->m_circleStartTime, 115.6f);
    at(116.0f);
    phases->OnBeginCircling();
    EXPECT_FLOAT_EQ(phases->m_circleStartTime, 115.6f) << "a circling phase in progress keeps its start";
}
