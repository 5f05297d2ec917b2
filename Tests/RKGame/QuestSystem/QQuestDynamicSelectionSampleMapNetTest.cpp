// The dynamic quest selection on the sample map as played: a dedicated server on the map, whose game
// mode carries the manager and whose harbor has two selectors of the group "group_harbor" (the pier
// offers the harbor watch, the breakwater the siege, while the group runs nothing), and two headless
// clients. The test makes the level script's calls through the manager's script functions.
#include "Actor/QDynamicQuestSelectorActor.h"
#include "Engine/WorldSettings.h"
#include "QuestSystem/Components/QQuestDynamicSelectionManagerComponent.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestIdHash.h"
#include "TestUtilities/SampleMapNetFixture.h"

#include <gtest/gtest.h>

namespace
{
class QQuestDynamicSelectionSampleMapNetTest : public FSampleMapNetTest
{
protected:
    using Manager = UQQuestDynamicSelectionManagerComponent;
    const UObject* Script() const { return ServerWorld()->GetWorldSettings(); }
    bool Proposed(int32 client, const char* id) const
    {
        return ServerPlayer(client)->m_questStateComponent->IsProposalPending(QGetQuestIdHash(FName(id)));
    }
    FQS_QuestItem* OwnQuest(int32 client, const char* id) const { return UQQuestStateComponent::GetQuestItem(OwnPlayer(client), FName(id)); }
    FQS_QuestItem* ServerQuest(int32 client, const char* id) const { return UQQuestStateComponent::GetQuestItem(ServerPlayer(client), FName(id)); }
    bool RunCycle(Manager* manager)
    {
        for (int32 i = 0; i < 60; ++i)
        {
            TickFrames(1);
            if (manager->GetState() == EQQuestSelectionState::Idle) return true;
        }
        return false;
    }
};
}  // namespace

TEST_F(QQuestDynamicSelectionSampleMapNetTest, ThePlayerAtThePierIsProposedTheHarborWatchAndHisMachineSeesIt)
{
    StartPlayers(2);
    TArray<AQDynamicQuestSelectorActor*> selectors;
    ServerWorld()->GetActorsOfClass<AQDynamicQuestSelectorActor>(selectors);
    ASSERT_EQ(selectors.Num(), 2) << "the map places the harbor's selectors";
    Manager* manager = Manager::GetDynamicQuestSelectionManager(Script());
    ASSERT_NE(manager, nullptr) << "the sample map's game mode carries the manager";
    EXPECT_TRUE(Manager::EnableDynamicQuestSelectionManager(true, Script()));

    PlacePlayer(0, FVector(-800.0f, -1300.0f, 0.0f), FRotator::ZeroRotator);
    PlacePlayer(1, FVector(-2500.0f, -2900.0f, 0.0f), FRotator::ZeroRotator);
    Manager::EnableDynamicQuestSelectionForPlayer(ServerPlayer(0), true, Script());
    ASSERT_TRUE(Manager::EnforceDynamicQuestSelectionForPlayer(ServerPlayer(0), Script()));
    TickFrames(1);
    ASSERT_TRUE(RunCycle(manager));
    EXPECT_TRUE(Proposed(0, "QI_HarborWatch")) << "the nearer selector's default quest";
    EXPECT_FALSE(Proposed(0, "QI_HarborSiege"));
    EXPECT_TRUE(ServerQuest(0, "QI_HarborWatch")->IsActive());
    EXPECT_FALSE(Proposed(1, "QI_HarborWatch")) << "not enabled";
    EXPECT_FALSE(m_log.Contains("UQQuestDynamicSelectionManager", "LogQQuest", ELogVerbosity::Warning)) << "the map's selectors are sound";
    AdvanceSeconds(1.0f);
    ASSERT_NE(OwnQuest(0, "QI_HarborWatch"), nullptr);
    EXPECT_TRUE(OwnQuest(0, "QI_HarborWatch")->IsActive()) << "the proposal reached the player's machine";
    EXPECT_FALSE(OwnQuest(1, "QI_HarborWatch")->IsActive());
}
