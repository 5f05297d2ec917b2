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
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestItem.h"
#include "Statistics/Rewards/QRewardItemCategory.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

// Each test joins one player and then places actors whose quest component names a quest of the
// sample collection. The component's calls are made on the server, and their effect is read from
// the quest item in the player's state component.
class QQuestComponentTest : public FOnePlayerNetTest
{
protected:
    void SetUp() override
    {
        FOnePlayerNetTest::SetUp();
        m_collection = LoadObject<UQQuestCollection>(nullptr, "/Game/Quests/QC_Sample.QC_Sample");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on the
        // collection.
        ASSERT_NE(m_collection, nullptr);
        // Has to be set before Join, which each test calls first.
        m_setUpWorldSettings = [this](AQWorldSettings& settings) { settings.m_levelQuestCollection = m_collection; };
    }
    // The component is returned unregistered, so a test can still fill its action lists before
    // RegisterComponent binds the events. The id isn't checked here; some tests pass one that no
    // quest has.
    UQQuestComponent* PlaceQuestActor(const char* questId)
    {
        FActorSpawnParameters params;
        // The actors of a test share one location, so the spawn is asked to go through regardless.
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
    // The second row has one activate against two deactivates and still expects no change: it
    // matters that both kinds are present, not how many there are of each. The first row shows
    // that actions on different properties don't cancel.
    const FCase cases[] = {
        {"deactivate and incomplete do both", true, true, {QQOA_Deactivate, QQOA_Incomplete}, false, false},
        {"activate and deactivate do neither", true, false, {QQOA_Activate, QQOA_Deactivate, QQOA_Deactivate}, true, false},
        {"activate", false, false, {QQOA_Activate}, true, false},
        {"an empty list", true, false, {}, true, false},
    };
    for (const FCase& c : cases)
    {
        // The rows share one quest item, so its state is set anew for each of them.
        beacon->SetActive(c.activeBefore);
        if (c.completedBefore) beacon->SetCompleted(true);
        else beacon->SetCompleted(false);
        ASSERT_EQ(beacon->IsCompleted(), c.completedBefore) << c.what;
        // A new actor for each row keeps the earlier rows' bindings out of it: the broadcast below
        // goes to this owner's event alone.
        UQQuestComponent* component = PlaceQuestActor("QI_LightTheBeacon");
        component->m_overlapEndActions = c.actions;
        component->RegisterComponent();  // binds the owner's overlap events on the server
        // The player controller itself is passed as the other actor, so no pawn is needed.
        component->GetOwner()->OnActorEndOverlap.Broadcast(component->GetOwner(), m_server);
        EXPECT_EQ(beacon->IsActive(), c.active) << c.what;
        EXPECT_EQ(beacon->IsCompleted(), c.completed) << c.what;
    }

    // discover and undiscover; an actor that is no player changes nothing
    beacon->SetActive(true);
    beacon->SetInProcess(false);
    UQQuestComponent* component = PlaceQuestActor("QI_LightTheBeacon");
    component->m_overlapBeginActions = {QQOA_Discover};
    // Calls the handler directly, so this component needn't be registered. The owner and null are
    // both no player, and the quest must still be undiscovered after the two calls.
    component->OnOwnerBeginOverlap(component->GetOwner());
    component->OnOwnerBeginOverlap(nullptr);
    EXPECT_FALSE(beacon->IsInProcess());
    component->OnOwnerBeginOverlap(m_server);
    EXPECT_TRUE(beacon->IsInProcess());
    // The list is read when the overlap happens, so a changed list works without setting up the
    // component again.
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
    // The result tells whether the call went through, not the new state: switching the quest off
    // returns true as well.
    EXPECT_TRUE(component->SetQuestActive(m_server, false));
    EXPECT_FALSE(Quest("QI_LightTheBeacon")->IsActive());
    bool valid = false;
    component->IsQuestItemIdValid(valid);
    EXPECT_TRUE(valid);

    // Starts true, so the false below shows that the call writes its result even without a player.
    bool completable = true;
    m_log.Clear();
    component->IsQuestCompletable(nullptr, completable);
    EXPECT_FALSE(completable);
    EXPECT_TRUE(m_log.Contains("UQQuestComponent::IsQuestCompletable. Quest target not specified.", "LogQQuest", ELogVerbosity::Warning));
    // The quest was deactivated above and is still completable, so being active isn't part of the
    // answer.
    component->IsQuestCompletable(m_server, completable);
    EXPECT_TRUE(completable) << "open, nothing linked, no conditions";
    UQQuestComponent* unknown = PlaceQuestActor("QI_NobodysQuest");
    unknown->IsQuestItemIdValid(valid);
    EXPECT_FALSE(valid);
    unknown->IsQuestCompletable(m_server, completable);
    EXPECT_FALSE(completable);
    EXPECT_TRUE(m_log.Contains("UQQuestComponent::IsQuestCompletable. Quest item not found: QI_NobodysQuest. Called from Actor:", "LogQQuest"));
    // This warning carries the library's name, while the one for IsQuestCompletable carries the
    // component's.
    EXPECT_FALSE(unknown->SetQuestActive(m_server, true));
    EXPECT_TRUE(m_log.Contains("UQKismetFunctionLibrary::SetQuestActive. Quest item not found: QI_NobodysQuest.  Called from Actor:", "LogQQuest"));
    // Both the player and the quest are missing here, and the message names the player: that check
    // comes first.
    EXPECT_FALSE(unknown->SetQuestCompleted(nullptr, true));
    EXPECT_TRUE(m_log.Contains("UQKismetFunctionLibrary::SetQuestComplete. Playercontroller does not contain a quest state.", "LogQQuest"));

    struct FRange
    {
        float set;
        float get;
        float stored;
    };
    // 100 is stored as 100 * 100 = 10000 and read back as 100. -5 has to become 0 before squaring,
    // or 25 would be stored and 5 read back.
    const FRange ranges[] = {{100.0f, 100.0f, 10000.0f}, {-5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    for (const FRange& r : ranges)
    {
        component->SetMarkerVisibilityRange(r.set);
        // No row expects -1, so a getter that wrote nothing would be noticed.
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

TEST_F(QQuestComponentTest, QuestDetailsComeFromThePlayersItemAndItsNode)
{
    Join(false);
    // The fields start with values that a real answer would rarely give, such as "stale", 99 or
    // -1, so a check can tell a written field from an untouched one.
    struct FDetails
    {
        FString name = "stale", task = "stale";
        uint8 scope = 99, category = 99, difficulty = 99, tier = 99;
        bool inProcess = true, complete = true, active = true, shared = false, linkedDone = false, conditionsMet = false, hidden = true;
        int32 asp = -1, amount = -1;
        EQRewardItemCategory itemCategory = EQRewardItemCategory::Unknown;
        TArray<FName> subs = {FName("stale")}, depends = {FName("stale")};
        // One flag asks for both lists and one for both checks. The outputs are passed by position
        // and many share a type, so two swapped arguments would still compile.
        bool Ask(UQQuestComponent& component, AQPlayerController* player, bool lists, bool checks)
        {
            return component.GetQuestDetails(player, name, task, scope, category, difficulty, tier, inProcess, complete, active, shared, linkedDone,
                                             conditionsMet, hidden, asp, itemCategory, amount, subs, depends, lists, lists, checks, checks);
        }
    };
    UQQuestComponent* radio = PlaceQuestActor("QI_FindTheRadio");
    FDetails d;
    ASSERT_TRUE(d.Ask(*radio, m_server, true, true));
    EXPECT_EQ(d.name, "Find the radio");
    EXPECT_EQ(d.task, "Someone in town kept a working radio.");
    EXPECT_EQ(d.category, static_cast<uint8>(EQQuestItemCategory::Goto));
    EXPECT_EQ(d.difficulty, static_cast<uint8>(EQQuestItemDifficultyLevel::Star2));
    EXPECT_EQ(d.scope, static_cast<uint8>(EQQuestItemScope::QQIS_Player));
    EXPECT_FALSE(d.shared);
    EXPECT_FALSE(d.hidden);
    EXPECT_FALSE(d.active);
    EXPECT_FALSE(d.complete);
    EXPECT_FALSE(d.inProcess);
    EXPECT_EQ(d.amount, 0);
    // Array equality compares element by element, so a different order fails too.
    EXPECT_EQ(d.subs, (TArray<FName>{FName("QI_Radio_SearchShed"), FName("QI_Radio_ClimbTower"), FName("QI_Radio_CallForHelp")})) << "in list order";
    EXPECT_TRUE(d.depends.IsEmpty());
    EXPECT_TRUE(d.linkedDone) << "nothing linked";
    EXPECT_TRUE(d.conditionsMet);

    // a sub-quest that depends on another; asked without lists or checks, those stay as they were
    FDetails call;
    ASSERT_TRUE(call.Ask(*PlaceQuestActor("QI_Radio_CallForHelp"), m_server, true, true));
    EXPECT_EQ(call.depends, (TArray<FName>{FName("QI_Radio_ClimbTower")}));
    EXPECT_FALSE(call.linkedDone) << "the tower is not climbed";
    EXPECT_EQ(call.difficulty, static_cast<uint8>(EQQuestItemDifficultyLevel::Star1)) << "no level set: one star";
    // The lists held "stale" before the call and come back empty although they weren't asked for.
    // The two check results keep the false they started with.
    FDetails quiet;
    ASSERT_TRUE(quiet.Ask(*PlaceQuestActor("QI_Radio_CallForHelp"), m_server, false, false));
    EXPECT_TRUE(quiet.subs.IsEmpty());
    EXPECT_TRUE(quiet.depends.IsEmpty());
    EXPECT_FALSE(quiet.linkedDone) << "untouched";
    EXPECT_FALSE(quiet.conditionsMet) << "untouched";

    FDetails beacon;
    ASSERT_TRUE(beacon.Ask(*PlaceQuestActor("QI_LightTheBeacon"), m_server, false, false));
    EXPECT_TRUE(beacon.shared) << "a quest for all";
    FDetails diary;
    ASSERT_TRUE(diary.Ask(*PlaceQuestActor("QI_ReadTheDiary"), m_server, false, false));
    EXPECT_TRUE(diary.hidden);

    // an unknown quest or no player: false with the library's warning; texts and lists emptied, the rest kept
    m_log.Clear();
    FDetails unknown;
    EXPECT_FALSE(unknown.Ask(*PlaceQuestActor("QI_NobodysQuest"), m_server, true, true));
    EXPECT_TRUE(m_log.Contains("UQKismetFunctionLibrary::GetQuestDetails. Quest item not found: QI_NobodysQuest. Called from Actor:", "LogQQuest",
                               ELogVerbosity::Warning));
    EXPECT_TRUE(unknown.name.IsEmpty());
    EXPECT_TRUE(unknown.task.IsEmpty());
    EXPECT_TRUE(unknown.subs.IsEmpty());
    EXPECT_TRUE(unknown.depends.IsEmpty());
    // 99 and the active flag's true are the starting values, so a failed call leaves these fields
    // alone.
    EXPECT_EQ(unknown.scope, 99);
    EXPECT_TRUE(unknown.active);
    FDetails nobody;
    // The radio quest exists, so the missing player alone makes this call fail.
    EXPECT_FALSE(nobody.Ask(*radio, nullptr, true, true));
    EXPECT_TRUE(m_log.Contains("UQKismetFunctionLibrary::GetQuestDetails. Playercontroller does not contain a quest state.", "LogQQuest"));
}
