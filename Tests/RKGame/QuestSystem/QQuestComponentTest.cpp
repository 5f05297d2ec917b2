// The quest component on a placed actor of a dedicated server, with the sample collection: the
// overlap action lists change the player's quest (pairs that cancel leave it alone), the script
// calls go through the library with their warnings, and the marker's range is kept squared. The
// owner's overlap events are raised by the test, standing in for the physics overlap of the
// player's pawn.
#include "Core/Logging/LogCapture.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestComponent.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestItem.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

class QQuestComponentTest : public FOnePlayerNetTest
{
protected:
    void SetUp() override
    {
        FOnePlayerNetTest::SetUp();
        m_collection = LoadObject<UQQuestCollection>(nullptr, "/Game/Quests/QC_Sample.QC_Sample");
        ASSERT_NE(m_collection, nullptr);
        m_setUpWorldSettings = [this](AQWorldSettings& settings) { settings.m_levelQuestCollection = m_collection; };
    }
    UQQuestComponent* PlaceQuestActor(const char* questId)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AActor* actor = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector(100.0f, 0.0f, 0.0f), FRotator::ZeroRotator, params);
        UQQuestComponent* component = NewObject<UQQuestComponent>(actor, UQQuestComponent::StaticClass());
        component->m_questId = FName(questId);
        return component;
    }
    FQS_QuestItem* Quest(const char* id) const { return m_server->m_questStateComponent->GetQuestItem(FName(id)); }

    UQQuestCollection* m_collection = nullptr;
};

TEST_F(QQuestComponentTest, OverlapListsChangeThePlayersQuestAndPairsThatCancelLeaveItAlone)
{
    Join(false);
    FQS_QuestItem* beacon = Quest("QI_LightTheBeacon");
    ASSERT_NE(beacon, nullptr);
    struct FCase
    {
        const char* what;
        bool activeBefore;
        bool completedBefore;
        TArray<EQQuestOverlapAction> actions;
        bool active;
        bool completed;
    };
    const FCase cases[] = {
        {"deactivate and incomplete do both", true, true, {QQOA_Deactivate, QQOA_Incomplete}, false, false},
        {"activate and deactivate do neither", true, false, {QQOA_Activate, QQOA_Deactivate, QQOA_Deactivate}, true, false},
        {"activate", false, false, {QQOA_Activate}, true, false},
        {"an empty list", true, false, {}, true, false},
    };
    for (const FCase& c : cases)
    {
        beacon->SetActive(c.activeBefore);
        if (c.completedBefore) beacon->SetCompleted(true);
        else beacon->SetCompleted(false);
        ASSERT_EQ(beacon->IsCompleted(), c.completedBefore) << c.what;
        UQQuestComponent* component = PlaceQuestActor("QI_LightTheBeacon");
        component->m_overlapEndActions = c.actions;
        component->RegisterComponent();  // binds the owner's overlap events on the server
        component->GetOwner()->OnActorEndOverlap.Broadcast(component->GetOwner(), m_server);
        EXPECT_EQ(beacon->IsActive(), c.active) << c.what;
        EXPECT_EQ(beacon->IsCompleted(), c.completed) << c.what;
    }

    // discover and undiscover; an actor that is no player changes nothing
    beacon->SetActive(true);
    beacon->SetInProcess(false);
    UQQuestComponent* component = PlaceQuestActor("QI_LightTheBeacon");
    component->m_overlapBeginActions = {QQOA_Discover};
    component->OnOwnerBeginOverlap(component->GetOwner());
    component->OnOwnerBeginOverlap(nullptr);
    EXPECT_FALSE(beacon->IsInProcess());
    component->OnOwnerBeginOverlap(m_server);
    EXPECT_TRUE(beacon->IsInProcess());
    component->m_overlapBeginActions = {QQOA_Undiscover};
    component->OnOwnerBeginOverlap(m_server);
    EXPECT_FALSE(beacon->IsInProcess());
}

TEST_F(QQuestComponentTest, ScriptCallsWarnWithoutAPlayerOrQuestAndTheRangeIsKeptSquared)
{
    Join(false);
    UQQuestComponent* component = PlaceQuestActor("QI_LightTheBeacon");
    EXPECT_TRUE(component->SetQuestActive(m_server, true));
    EXPECT_TRUE(Quest("QI_LightTheBeacon")->IsActive());
    EXPECT_TRUE(component->SetQuestActive(m_server, false));
    EXPECT_FALSE(Quest("QI_LightTheBeacon")->IsActive());
    bool valid = false;
    component->IsQuestItemIdValid(valid);
    EXPECT_TRUE(valid);

    bool completable = true;
    m_log.Clear();
    component->IsQuestCompletable(nullptr, completable);
    EXPECT_FALSE(completable);
    EXPECT_TRUE(m_log.Contains("UQQuestComponent::IsQuestCompletable. Quest target not specified.", "LogQQuest", ELogVerbosity::Warning));
    component->IsQuestCompletable(m_server, completable);
    EXPECT_TRUE(completable) << "open, nothing linked, no conditions";
    UQQuestComponent* unknown = PlaceQuestActor("QI_NobodysQuest");
    unknown->IsQuestItemIdValid(valid);
    EXPECT_FALSE(valid);
    unknown->IsQuestCompletable(m_server, completable);
    EXPECT_FALSE(completable);
    EXPECT_TRUE(m_log.Contains("UQQuestComponent::IsQuestCompletable. Quest item not found: QI_NobodysQuest. Called from Actor:", "LogQQuest"));
    EXPECT_FALSE(unknown->SetQuestActive(m_server, true));
    EXPECT_TRUE(m_log.Contains("UQKismetFunctionLibrary::SetQuestActive. Quest item not found: QI_NobodysQuest.  Called from Actor:", "LogQQuest"));
    EXPECT_FALSE(unknown->SetQuestCompleted(nullptr, true));
    EXPECT_TRUE(m_log.Contains("UQKismetFunctionLibrary::SetQuestComplete. Playercontroller does not contain a quest state.", "LogQQuest"));

    struct FRange
    {
        float set;
        float get;
        float stored;
    };
    const FRange ranges[] = {{100.0f, 100.0f, 10000.0f}, {-5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    for (const FRange& r : ranges)
    {
        component->SetMarkerVisibilityRange(r.set);
        float range = -1.0f;
        component->GetMarkerVisibilityRange(range);
        EXPECT_FLOAT_EQ(range, r.get) << r.set;
        EXPECT_FLOAT_EQ(component->m_visibilityRadius, r.stored) << r.set;
    }
    // without a static mesh every marker operation is a no-op
    EXPECT_FALSE(component->SetMarkerVisibility(true));
    bool visible = true;
    component->GetMarkerVisibility(visible);
    EXPECT_FALSE(visible);
}
