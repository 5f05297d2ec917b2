// The harbormaster's dialogue as played, from the content as shipped: a dedicated server on the
// sample map and two headless clients. Player 0 walks into the harbormaster's sphere; his machine runs
// the dialogue and the server runs the same graph beside it. Asking about the radio gives two shells,
// experience and ASP, heals him, completes his shed search and sets a global hint: each lands on the
// server through the server's own run, reaches his machine, and nothing of it reaches player 1. The
// other sentences give nothing. A chatter on the server carries out its actions there.
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DialogueSystem/Nodes/QDialogueNodeActions.h"
#include "DialogueSystem/Nodes/QDialogueNodeActionTriggerSentence.h"
#include "DialogueSystem/Nodes/QDialogueNodeSelect.h"
#include "DialogueSystem/QDialogueChatter.h"
#include "DialogueSystem/QDialogueManager.h"
#include "DialogueSystem/QDialogueServerRun.h"
#include "GameFramework/LocalPlayer.h"
#include "Inventory/BP_SampleInventory.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Pawn/QPawnPlayer.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestItem.h"
#include "QuestSystem/QQuestStateValues.h"
#include "TestUtilities/SampleMapNetFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace SampleMapHarbormasterNet
{
const FVector HarbormasterAt(-800.0f, -1000.0f, 0.0f);
const FName ShedQuest("QI_Radio_SearchShed");
const FName Hint("harbor_radio_hint");

// What the radio branch touches, for one player on one machine.
struct FHoldings
{
    int32 shells = 0;
    int32 xp = 0;
    int32 asp = 0;
    float health = 0.0f;
    bool shedDone = false;
    bool hinted = false;
};
}  // namespace SampleMapHarbormasterNet

using namespace SampleMapHarbormasterNet;

class SampleMapHarbormasterNetTest : public FSampleMapNetTest
{
protected:
    void TearDown() override
    {
        AQPawn::s_aiIgnorePlayers = false;
        FSampleMapNetTest::TearDown();
    }
    static FHoldings HoldingsOf(AQPlayerController* player)
    {
        FHoldings h;
        if (!player) return h;
        AQPawnPlayer* pawn = player->GetQPawnPlayer();
        const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
        const UQInventoryItem* item = inventory ? inventory->GetInventoryItemByClass(UBP_SampleShotgunShellItem::StaticClass()) : nullptr;
        h.shells = item ? item->m_itemCount : 0;
        h.xp = player->GetQPRI() ? player->GetQPRI()->GetXP() : -1;
        h.asp = pawn ? pawn->GetAspAmount() : -1;
        h.health = pawn ? pawn->GetHealth() : -1.0f;
        const FQS_QuestItem* quest = UQQuestStateComponent::GetQuestItem(player, ShedQuest);
        h.shedDone = quest && quest->IsCompleted();
        uint8 value = 0;
        h.hinted = FQQuestStateValues::GetGlobalState(player, Hint, value) && value == 1;
        return h;
    }
    UQDialogueManager* Own(int32 client) const { return UQDialogueManager::GetDialogueManager(OwnPlayer(client)); }
    // Player 0 walks up to the harbormaster and waits for the four sentences on his machine and on
    // the server's run. The local player stands in for the client process, whose input carries the keys.
    void TalkUntilTheChoice()
    {
        if (!OwnPlayer(0)->Player) OwnPlayer(0)->SetPlayer(NewObject<ULocalPlayer>());
        ASSERT_NE(OwnPlayer(0)->InputComponent, nullptr);
        PlacePlayer(0, HarbormasterAt + FVector(0.0f, 150.0f, 0.0f), FRotator::ZeroRotator);
        ASSERT_TRUE(TickUntil(1.0f, [&] { return Own(0)->IsDialogueRunning(); }));
        ASSERT_TRUE(TickUntil(5.0f, [&] { return Own(0)->GetSentences().Num() == 4; }));
        UQDialogueServerRun* run = UQDialogueServerRun::Find(ServerPlayer(0));
        ASSERT_NE(run, nullptr) << "the server runs the dialogue beside his machine";
        ASSERT_EQ(run->GetOfferedSentences().Num(), 4);
        EXPECT_EQ(run->GetRunningDialogue()->GetName(), "DLG_SampleHarbormaster");
        EXPECT_EQ(UQDialogueServerRun::Find(ServerPlayer(1)), nullptr);
    }
    void Press(int32 client, const FKey& key)
    {
        OwnPlayer(client)->InputKey(key, IE_Pressed, 1.0f, false);
        TickFrames(1);
        OwnPlayer(client)->InputKey(key, IE_Released, 0.0f, false);
        TickFrames(1);
    }
    void Hurt(int32 client)
    {
        ServerPawn(client)->ModifyHealth(-30.0f, false);
        TickFrames(3);
        ASSERT_LT(ServerPawn(client)->GetHealth(), ServerPawn(client)->GetMaxHealth());
    }
};

TEST_F(SampleMapHarbormasterNetTest, AskingAboutTheRadioRewardsTheTalkerOnTheServerAndHisMachineOnly)
{
    StartPlayers(2);
    ASSERT_NO_FATAL_FAILURE(Hurt(0));
    ASSERT_NO_FATAL_FAILURE(Hurt(1));
    ASSERT_NE(UQQuestStateComponent::GetQuestItem(ServerPlayer(0), ShedQuest), nullptr) << "the sample collection holds the shed search";
    const FHoldings before = HoldingsOf(ServerPlayer(0)), otherBefore = HoldingsOf(ServerPlayer(1));
    const FHoldings otherOwnBefore = HoldingsOf(OwnPlayer(1));
    ASSERT_FALSE(before.shedDone);
    ASSERT_FALSE(before.hinted);
    m_log.Clear();

    ASSERT_NO_FATAL_FAILURE(TalkUntilTheChoice());
    EXPECT_EQ(HoldingsOf(ServerPlayer(0)).shells, before.shells) << "nothing before the choice";
    Press(0, EKeys::Three);  // "Have you seen a radio?"
    ASSERT_TRUE(TickUntil(0.5f, [&] { return Own(0)->GetDefaultText() == "Try the tower on the hill."; })) << "his machine plays the answer";
    ASSERT_TRUE(TickUntil(1.0f, [&] { return HoldingsOf(ServerPlayer(0)).hinted; })) << "the whole branch ran on the server";
    AdvanceSeconds(1.5f);  // the player state updates less often

    const FHoldings after = HoldingsOf(ServerPlayer(0));
    EXPECT_EQ(after.shells - before.shells, 2);
    EXPECT_EQ(after.xp - before.xp, 60) << "level 1: no scaling";
    EXPECT_EQ(after.asp - before.asp, 15);
    EXPECT_FLOAT_EQ(after.health, ServerPawn(0)->GetMaxHealth());
    EXPECT_TRUE(after.shedDone);
    EXPECT_TRUE(after.hinted);

    // his machine holds the same
    const FHoldings own = HoldingsOf(OwnPlayer(0));
    EXPECT_EQ(own.shells, after.shells);
    EXPECT_EQ(own.xp, after.xp);
    EXPECT_EQ(own.asp, after.asp);
    EXPECT_FLOAT_EQ(own.health, after.health);
    EXPECT_TRUE(own.shedDone);
    EXPECT_TRUE(own.hinted);

    // the other player: nothing, on the server or on his machine
    // (experience is the one reward the co-op game shares with the team: GiveXP's own rule)
    const FHoldings other = HoldingsOf(ServerPlayer(1)), otherOwn = HoldingsOf(OwnPlayer(1));
    EXPECT_EQ(other.shells, otherBefore.shells);
    EXPECT_LT(other.xp - otherBefore.xp, 60);
    EXPECT_EQ(other.asp, otherBefore.asp);
    EXPECT_FLOAT_EQ(other.health, otherBefore.health);
    EXPECT_FALSE(other.shedDone);
    EXPECT_FALSE(other.hinted);
    EXPECT_EQ(otherOwn.asp, otherOwnBefore.asp);
    EXPECT_FALSE(otherOwn.shedDone);
    EXPECT_FALSE(otherOwn.hinted);
    EXPECT_FALSE(m_log.Contains("Rejected RPC")) << "his machine's run of the branch asked the server for nothing";

    // the talk ends on both sides
    ASSERT_TRUE(TickUntil(4.0f, [&] { return !Own(0)->IsDialogueRunning(); }));
    ASSERT_TRUE(TickUntil(1.0f, [&] { return UQDialogueServerRun::Find(ServerPlayer(0))->GetRunningDialogue() == nullptr; }));
    EXPECT_EQ(HoldingsOf(ServerPlayer(0)).shells, after.shells) << "the branch ran once";
}

TEST_F(SampleMapHarbormasterNetTest, TheSentencesNotAboutTheRadioGiveNothing)
{
    StartPlayers(2);
    ASSERT_NO_FATAL_FAILURE(Hurt(0));
    const FHoldings before = HoldingsOf(ServerPlayer(0));
    const struct
    {
        const char* what;
        FKey key;
    } cases[] = {{"boats", EKeys::One}, {"work", EKeys::Two}, {"goodbye", EKeys::Four}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // he walks away and back, after the restart guard, for each talk
        PlacePlayer(0, HarbormasterAt + FVector(0.0f, 1500.0f, 0.0f), FRotator::ZeroRotator);
        AdvanceSeconds(2.5f);
        ASSERT_NO_FATAL_FAILURE(TalkUntilTheChoice());
        Press(0, c.key);
        ASSERT_TRUE(TickUntil(8.0f, [&] { return !Own(0)->IsDialogueRunning(); }));
        ASSERT_TRUE(TickUntil(1.0f, [&] { return UQDialogueServerRun::Find(ServerPlayer(0))->GetRunningDialogue() == nullptr; }));
        AdvanceSeconds(1.5f);
        const FHoldings after = HoldingsOf(ServerPlayer(0));
        EXPECT_EQ(after.shells, before.shells);
        EXPECT_EQ(after.xp, before.xp);
        EXPECT_EQ(after.asp, before.asp);
        EXPECT_FLOAT_EQ(after.health, before.health);
        EXPECT_FALSE(after.shedDone);
        EXPECT_FALSE(after.hinted);
    }
}

// The chatter is made here (the sample fisher's chatter changes nothing of the player's): a start and
// two real actions, started on the server for player 0 as the fisher's trigger starts his.
TEST_F(SampleMapHarbormasterNetTest, AChatterOnTheServerCarriesOutItsActionsThere)
{
    StartPlayers(2);
    UPackage* package = CreatePackage(nullptr, "/Game/Tests/HarbormasterChatter");
    UQDialogue* chatter = NewObject<UQDialogue>(package, UQDialogueChatter::StaticClass(), FName("DLG_TestChatterReward"));
    chatter->AddToRoot();
    auto* start = NewObject<UQDialogueNodeSelect>(chatter, UQDialogueNodeSelect::StaticClass(), FName("Start"));
    auto* xp = NewObject<UQDialogueNodeActionGiveXp>(chatter, UQDialogueNodeActionGiveXp::StaticClass(), FName("Xp"));
    xp->AmountXP = 25;
    auto* hint = NewObject<UQDialogueNodeActionStateSet>(chatter, UQDialogueNodeActionStateSet::StaticClass(), FName("Hint"));
    hint->m_id = Hint;
    hint->m_scope = QQNACSS_Global;
    for (UQDialogueNode* node : TArray<UQDialogueNode*>{start, xp, hint}) chatter->AddGraphNode(node);
    auto link = [](UQDialogueNode* from, UQDialogueNode* to)
    {
        FQDialogueNodeConnectionsEntry entry;
        entry.PinName = "Out";
        entry.TargetPinName = "In";
        entry.Target = to;
        from->Connections.Add(entry);
    };
    link(start, xp);
    link(xp, hint);
    const FHoldings before = HoldingsOf(ServerPlayer(0)), otherBefore = HoldingsOf(ServerPlayer(1));

    AActor* fisher = FindActorNamed<AActor>(ServerWorld(), "Npc_Fisher");
    ASSERT_NE(fisher, nullptr);
    ASSERT_TRUE(UQKismetFunctionLibrary::StartDialogue(chatter, ServerPlayer(0), fisher, nullptr, nullptr, nullptr, false, nullptr));
    const FHoldings after = HoldingsOf(ServerPlayer(0));
    EXPECT_EQ(after.xp - before.xp, 25) << "at once, on the server";
    EXPECT_TRUE(after.hinted);
    EXPECT_EQ(UQDialogueServerRun::Find(ServerPlayer(0)), nullptr) << "a chatter needs no run beside it";
    AdvanceSeconds(1.5f);
    EXPECT_EQ(HoldingsOf(OwnPlayer(0)).xp, after.xp);
    EXPECT_TRUE(HoldingsOf(OwnPlayer(0)).hinted);
    EXPECT_FALSE(HoldingsOf(ServerPlayer(1)).hinted);
    EXPECT_FALSE(HoldingsOf(OwnPlayer(1)).hinted);
    EXPECT_LT(HoldingsOf(ServerPlayer(1)).xp - otherBefore.xp, 25);
    EXPECT_FALSE(Own(0)->IsDialogueRunning()) << "nothing of it runs on his machine";
    chatter->RemoveFromRoot();
}
