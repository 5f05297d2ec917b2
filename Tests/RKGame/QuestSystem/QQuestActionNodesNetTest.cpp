// The quest graph's action nodes as played: on a dedicated server with two players (pawns with real
// inventories), activating a quest runs one chain of every action kind from its "OnActivation" pin;
// the effects land on the server and reach the owning client (items, ASP, experience, serum points,
// health, a toast and a movie on the client's HUD, state values). A second quest's chain takes items
// back, resets the serum points and the first quest.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "GUI/HUD/QHUD.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeActions.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestDefinition.h"
#include "QuestSystem/QQuestStateValues.h"
#include "RKGame/TestSupport/AchievementRowsScope.h"

#include <gtest/gtest.h>

// A class of its own for the keys: Keys looks items up by class, so the ASP given by the same
// chain can't get into its count.
class UQTestQuestActionKey : public UQInventoryItem
{
    DECLARE_CLASS(UQTestQuestActionKey, UQInventoryItem)
public:
    using UQInventoryItem::UQInventoryItem;
};
IMPLEMENT_CLASS(UQTestQuestActionKey, "/Script/RKGameTests", CLASS_None)

class UQTestQuestActionAsp : public UQInventoryItem
{
    // SetUp hands this class to the world settings as the money item, apart from the key class.
    DECLARE_CLASS(UQTestQuestActionAsp, UQInventoryItem)
public:
    using UQInventoryItem::UQInventoryItem;
};
IMPLEMENT_CLASS(UQTestQuestActionAsp, "/Script/RKGameTests", CLASS_None)

namespace QQuestActionNodesNet
{
// Stores one connection on the source node alone; the target isn't changed. The target pin is
// fixed to "In", so this fits only nodes entered through that pin.
void Link(UQQuestNode* from, const char* pin, UQQuestNode* to)
{
    FQQuestNodeConnectionsEntry entry;
    entry.PinName = pin;
    entry.TargetPinName = "In";
    entry.Target = to;
    from->Connections.Add(entry);
}

// Appends the actions as one "OnFinished" chain behind the pin of the node.
void Chain(UQQuestNode* from, const char* pin, std::initializer_list<UQQuestNodeAction*> actions)
{
    // The node and its pin move on together. Chain(reward, "OnActivation", {give, giveNone}) links
    // reward's "OnActivation" to give, then give's "OnFinished" to giveNone. The last action's
    // "OnFinished" stays unconnected, and an empty list links nothing.
    UQQuestNode* previous = from;
    const char* previousPin = pin;
    for (UQQuestNodeAction* action : actions)
    {
        Link(previous, previousPin, action);
        previous = action;
        previousPin = "OnFinished";
    }
}
}  // namespace QQuestActionNodesNet

// The graph is complete before a server exists: SetUp builds it and leaves a callback that puts it
// into the world settings, and the test starts the server afterwards. Checks on Quest, Keys and
// ServerPawn read the server's side, those on ClientPlayer and ClientState the client's.
class QQuestActionNodesNetTest : public FPawnDamageNetTest
{
protected:
    // Creates a node inside m_definition, so the definition has to exist before the first call.
    template <typename T>
    T* Make()
    {
        return NewObject<T>(m_definition, T::StaticClass());
    }
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        using namespace QQuestActionNodesNet;
        m_collection = NewObject<UQQuestCollection>(GetTransientPackage(), "QC_ActionsNet");
        // The fixture's plain pointers don't keep objects alive for the garbage collector; the
        // root flag does so until TearDown.
        m_collection->AddToRoot();
        m_definition = NewObject<UQQuestDefinition>(m_collection);
        m_collection->m_QuestDefinitions.Add(m_definition);
        UQQuestNodeItem* reward = Make<UQQuestNodeItem>();
        reward->Id = FName("QI_Rewarded");
        UQQuestNodeItem* takeBack = Make<UQQuestNodeItem>();
        takeBack->Id = FName("QI_TakeBack");
        // Only the two quest items are listed as graph nodes. The actions are reached through the
        // connections that start at these items.
        m_definition->GraphNodes.Add(reward);
        m_definition->GraphNodes.Add(takeBack);

        auto* give = Make<UQQuestNodeActionGiveItem>();
        give->m_item = TSubclassOf<UQInventoryItem>(UQTestQuestActionKey::StaticClass());
        give->m_amountItem = 3;
        // The amount is left at its default, so the count must still be 3 after this second give
        // action.
        auto* giveNone = Make<UQQuestNodeActionGiveItem>();
        giveNone->m_item = give->m_item;
        auto* asp = Make<UQQuestNodeActionGiveAsp>();
        asp->m_amountAsp = 50;
        auto* xp = Make<UQQuestNodeActionGiveXp>();
        xp->m_amountXp = 120;
        auto* serum = Make<UQQuestNodeActionGiveSerumPoints>();
        serum->m_amountSerumPoints = 4;
        // No amount is set; the test expects the heal to bring the pawn back to full health.
        auto* heal = Make<UQQuestNodeActionHeal>();
        auto* toast = Make<UQQuestNodeActionShowMessage>();
        toast->m_headline = FText::FromString("Found");
        toast->m_message = FText::FromString("The keys are yours");
        toast->m_duration = 3.0f;
        auto* movie = Make<UQQuestNodeActionMovie>();
        movie->m_movieName = "Keys";
        movie->m_resolution = FIntPoint(1280, 720);
        // Scope and new state keep their defaults. The test reads the value back as 1 from the
        // quest that started the chain.
        auto* stateSet = Make<UQQuestNodeActionStateSet>();
        stateSet->m_id = FName("opened");  // the instigator's quest
        auto* toggle = Make<UQQuestNodeActionStateToggle>();
        toggle->m_id = FName("met_keeper");
        toggle->m_scope = QQNACSS_Global;
        // The event has no check of its own; the achievement and the command behind it show that
        // the chain went past it.
        auto* event = Make<UQQuestNodeActionTriggerEvent>();
        event->m_eventId = "keys_found";
        auto* achievement = Make<UQQuestNodeActionAchievement>();
        achievement->m_id = FName("Keymaster");
        achievement->m_unlock = true;
        auto* command = Make<UQQuestNodeActionCommand>();
        command->m_command = "stat none";
        // The command comes last, so its log entry also shows that the chain ran through to its
        // end.
        Chain(reward, "OnActivation", {give, giveNone, asp, xp, serum, heal, toast, movie, stateSet, toggle, event, achievement, command});
        m_toggle = toggle;

        auto* remove = Make<UQQuestNodeActionGiveItem>();
        remove->m_item = give->m_item;
        // The same action takes items away when the amount is negative: 3 given and 2 taken leaves
        // 1.
        remove->m_amountItem = -2;
        auto* resetSerum = Make<UQQuestNodeActionResetSerumPoints>();
        auto* resetQuest = Make<UQQuestNodeActionQuest>();
        // The reset names its quest, because the chain runs from QI_TakeBack and aims at another
        // one.
        resetQuest->m_questId = FName("QI_Rewarded");
        resetQuest->m_Action = QQNAQT_Reset;
        auto* unset = Make<UQQuestNodeActionStateSet>();
        unset->m_id = FName("met_keeper");
        // The scope must match the toggle's, or the chain would write a different value than the
        // one the test reads.
        unset->m_scope = QQNACSS_Global;
        unset->m_newState = QQNACST_False;
        Chain(takeBack, "OnActivation", {remove, resetSerum, resetQuest, unset});
        // The callback reads m_collection through the captured fixture when it is run, so it has
        // to be in place before StartServer.
        m_setUpWorldSettings = [this](AQWorldSettings& settings)
        {
            settings.m_levelQuestCollection = m_collection;
            settings.m_moneyInventoryBlueprintPtr = UQTestQuestActionAsp::StaticClass();
        };
    }
    void TearDown() override
    {
        // The base class tears down first, while the collection is still rooted, so the quests in
        // use don't lose their nodes early.
        FPawnDamageNetTest::TearDown();
        m_collection->RemoveFromRoot();
    }
    FQS_QuestItem* Quest(int32 client, const char* id) const { return UQQuestStateComponent::GetQuestItem(ServerPlayer(client), FName(id)); }
    // An item that isn't in the inventory counts as 0. The pawn and its inventory must exist,
    // which the test asserts before the first call.
    int32 Keys(int32 client) const
    {
        const UQInventoryItem* item = ServerPawn(client)->GetInventory()->GetInventoryItemByClass(UQTestQuestActionKey::StaticClass());
        return item ? item->m_itemCount : 0;
    }
    AQPlayerController* ClientPlayer(int32 client) const { return Cast<AQPlayerController>(ClientController(client)); }

    UQQuestCollection* m_collection = nullptr;
    UQQuestDefinition* m_definition = nullptr;
    UQQuestNodeActionStateToggle* m_toggle = nullptr;
};

TEST_F(QQuestActionNodesNetTest, AQuestsActivationRunsEveryActionForItsOwnerOnlyAndTheEffectsReachHisClient)
{
    StartServer(2);
    TickFrames(5);
    ASSERT_NE(Quest(0, "QI_Rewarded"), nullptr) << "the world's collection built the quest";
    ASSERT_NE(ServerPawn(0), nullptr);
    ASSERT_NE(ServerPawn(0)->GetInventory(), nullptr);
    FAchievementRowsScope rows(ServerGameState()->GetAchievementSystem(), {"Keymaster"});
    AQPlayerReplicationInfo* state = ServerPlayer(0)->GetQPRI();
    // Leaves room for the 4 points the chain gives.
    ServerGameState()->m_maximumSerumPoints = 10;
    // Takes health away first. Without the check below that it is under the maximum, the later
    // comparison with full health would pass even if nothing healed.
    ServerPawn(0)->ModifyHealth(-30.0f, false);
    TickFrames(2);
    ASSERT_LT(ServerPawn(0)->GetHealth(), ServerPawn(0)->GetMaxHealth());
    // Starting figures, so that the checks measure what the chain added and don't depend on what a
    // new player owns.
    const int32 asp = ServerPawn(0)->GetAspAmount(), xp = state->GetXP();

    m_log.Clear();
    Quest(0, "QI_Rewarded")->SetActive(true);
    AdvanceSeconds(1.5f);  // the player state updates less often

    EXPECT_EQ(Keys(0), 3) << "amount 0 adds nothing";
    EXPECT_EQ(ServerPawn(0)->GetAspAmount() - asp, 50);
    EXPECT_GT(state->GetXP() - xp, 0);
    EXPECT_EQ(state->GetXP() - xp, 120) << "level 1: no scaling";
    EXPECT_EQ(state->GetSerumPoints(), 4);
    EXPECT_FLOAT_EQ(ServerPawn(0)->GetHealth(), ServerPawn(0)->GetMaxHealth());
    // A null pointer means the state was never written, hence the assert before the value is read.
    const uint8* opened = Quest(0, "QI_Rewarded")->FindQuestState(FName("opened"));
    ASSERT_NE(opened, nullptr) << "a state node without quest id writes the instigator's quest";
    EXPECT_EQ(*opened, 1);
    uint8 met = 0;
    ASSERT_TRUE(FQQuestStateValues::GetGlobalState(ServerPlayer(0), FName("met_keeper"), met));
    EXPECT_EQ(met, 1) << "an unset state toggles to true";
    EXPECT_TRUE(UQAchievementsSystem::IsAchievementUnlocked(ServerPlayer(0), FName("Keymaster")));
    EXPECT_TRUE(m_log.Contains("UQQuestNodeActionCommand. Command for", "LogQQuest")) << "the server command is logged";

    // the owning client: the toast and the movie on his HUD, the values he holds
    AQHUD* hud = ClientPlayer(0)->GetQHUD();
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(hud->GetToasterMessages().Num(), 1);
    EXPECT_EQ(hud->GetToasterMessages()[0].m_caption.ToString(), "Found");
    EXPECT_EQ(hud->GetToasterMessages()[0].m_type, static_cast<uint8>(EQToasterMessageType::ETMT_Journal));
    EXPECT_TRUE(hud->IsMoviePlaying());
    EXPECT_EQ(hud->GetMovie().m_resolution, FVector2D(1280.0f, 720.0f));
    // A second player without a HUD passes as well, since no toast can have reached him.
    EXPECT_TRUE(ClientPlayer(1)->GetQHUD() == nullptr || ClientPlayer(1)->GetQHUD()->GetToasterMessages().IsEmpty()) << "the other player saw nothing";
    // Starts at 0, so the 1 below must have come from the client's own copy of the value.
    uint8 clientMet = 0;
    EXPECT_TRUE(FQQuestStateValues::GetGlobalState(ClientPlayer(0), FName("met_keeper"), clientMet));
    EXPECT_EQ(clientMet, 1);
    EXPECT_EQ(ClientState(0, 0)->GetXP(), state->GetXP());
    EXPECT_EQ(ClientState(0, 0)->GetSerumPoints(), 4);

    // the second quest takes two keys back, resets the serum points, the first quest and the value
    Quest(0, "QI_TakeBack")->SetActive(true);
    AdvanceSeconds(1.5f);  // the player state updates less often
    EXPECT_EQ(Keys(0), 1);
    EXPECT_EQ(state->GetSerumPoints(), 0);
    EXPECT_EQ(ClientState(0, 0)->GetSerumPoints(), 0);
    EXPECT_FALSE(Quest(0, "QI_Rewarded")->IsActive()) << "reset";
    // Setting the value to false keeps the entry: the lookup still succeeds and now gives 0.
    ASSERT_TRUE(FQQuestStateValues::GetGlobalState(ServerPlayer(0), FName("met_keeper"), met));
    EXPECT_EQ(met, 0);
    TickFrames(2);
    EXPECT_TRUE(FQQuestStateValues::GetGlobalState(ClientPlayer(0), FName("met_keeper"), clientMet));
    EXPECT_EQ(clientMet, 0);
    // The log was last cleared before the first activation, so this covers both chains.
    EXPECT_FALSE(m_log.Contains("Missing questOwner"));
}
