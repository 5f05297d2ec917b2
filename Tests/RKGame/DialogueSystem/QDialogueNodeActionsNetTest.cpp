// The dialogue graph's immediate actions, evaluated for the players of a dedicated server: on the
// server (the server's run of a dialogue, or a chatter) their effects land in the server's state and
// reach the owning client; in a client's world (the client's own run of an ordinary dialogue) they
// change nothing and ask the server for nothing, and still run their children. The nodes are
// evaluated directly, standing in for the dialogue manager's walk.
#include "RKGame/DialogueSystem/DialogueNodeTestSupport.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

#include "Actor/QSkeletalMeshActor.h"
#include "Animation/QAnimGraphInstanceNpc.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DialogueSystem/Nodes/QDialogueNodeActions.h"
#include "DialogueSystem/Nodes/QDialogueNodeConditions.h"
#include "DialogueSystem/Nodes/QDialogueNodeSelect.h"
#include "DialogueSystem/QDialogueChatter.h"
#include "DialogueSystem/QInterface_Dialogue.h"
#include "GUI/HUD/QHUD.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestStateValues.h"

#include <gtest/gtest.h>

// Drives single action nodes through Evaluate with a hand-built context, then compares the state
// on the server, the state on the clients and the captured log. The tests on hand-built nodes go
// through Run, which hangs a counting child on the node, so one call checks the result, the finish
// and the continuation together. ServerContext and ClientContext decide in whose world a node
// runs. Server effects can be read right after Run, while what a client should hold needs ticks
// first. Where a test uses a table, its rows share one server, so effects of earlier rows can
// still be there for later ones.
class QDialogueNodeActionsNetTest : public FDialogueNodeNetTest
{
protected:
    // Evaluates the action and returns its result; [out] r_childRuns: how often its child ran.
    bool Run(UQDialogueNode* action, const FQDialogueContext& context, int32* r_childRuns = nullptr)
    {
        UQTestDialogueCountNode* child = m_children.FindRef(action);
        if (!child)
        {
            child = NewObject<UQTestDialogueCountNode>(m_dialogue);
            // The reset action uses its Node pin for the nodes it resets and continues on
            // OnFinished; the other actions continue on Out. A child on the wrong pin would not be
            // run as the continuation, and the child count would be off.
            Link(action, child, Cast<UQDialogueNodeActionReset>(action) ? "OnFinished" : "Out");
            m_children.Add(action, child);
        }
        // The child is shared by all runs of this action, so its count is zeroed here to stand for
        // this run alone.
        child->m_evaluations = 0;
        m_listener->Listen(action);
        const int32 finishes = m_listener->Finishes(action);
        const bool result = action->Evaluate(context);
        // Taken as a difference, so finishes from earlier runs of the same action do not matter.
        // Exactly 1 rules out both an action that never finishes and one that finishes twice.
        // Nothing ticks between the two readings, so the finish has to happen within Evaluate.
        EXPECT_EQ(m_listener->Finishes(action) - finishes, 1) << *action->GetName() << " finishes once its child has";
        if (r_childRuns) *r_childRuns = child->m_evaluations;
        else EXPECT_EQ(child->m_evaluations, 1) << *action->GetName() << " runs its child";
        return result;
    }
    // Spawns in the server's world and sets the animation class by hand, because NpcAnimation
    // casts to UQAnimGraphInstanceNpc and gives null for a mesh with another instance or none.
    AQSkeletalMeshActor* SpawnNpc(const FVector& at)
    {
        AQSkeletalMeshActor* npc = ServerWorld()->SpawnActor<AQSkeletalMeshActor>(AQSkeletalMeshActor::StaticClass(), at, FRotator::ZeroRotator);
        npc->GetSkeletalMeshComponent()->SetAnimInstanceClass(UQAnimGraphInstanceNpc::StaticClass());
        return npc;
    }
    // Gives null at each missing step: no actor, no skeletal mesh component, no animation instance
    // or one of another class.
    static UQAnimGraphInstanceNpc* NpcAnimation(const AActor* npc)
    {
        const USkeletalMeshComponent* mesh = npc ? npc->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
        return mesh ? Cast<UQAnimGraphInstanceNpc>(mesh->GetAnimInstance()) : nullptr;
    }
    // The sign of amount chooses the direction: 2 adds two keys, -2 takes two away, and 0 leaves
    // the inventory as it is.
    UQDialogueNodeActionGiveItem* GiveKeys(const char* name, int32 amount)
    {
        auto* give = Node<UQDialogueNodeActionGiveItem>(name);
        give->Item = UQTestDialogueKey::StaticClass();
        give->AmountItem = amount;
        return give;
    }
    // The controller decides which machine is read: a ServerPlayer gives the server's value, a
    // ClientPlayer the value held in that client's world. The return tells whether there is a
    // value, and the value itself goes to r_value.
    static bool GlobalState(AQPlayerController* player, const char* id, uint8& r_value)
    {
        return FQQuestStateValues::GetGlobalState(player, FName(id), r_value);
    }
    // The controller in the client's own world, a different object from ServerPlayer for the same
    // client. Reading both is how a test tells whether an effect reached the client's machine.
    AQPlayerController* ClientPlayer(int32 client) const { return Cast<AQPlayerController>(ClientController(client)); }
    // The test's client worlds have no world settings: this stands in for the client's map carrying
    // the same quest collection as the server's, so that his machine holds his quests.
    void GiveClientHisQuests(int32 client) { ASSERT_TRUE(ClientPlayer(client)->m_questStateComponent->ReloadQuests(m_collection)); }

    // One child per action for the length of the test. FindRef gives null for an action not seen
    // yet, which is what makes Run create and link one.
    TMap<UQDialogueNode*, UQTestDialogueCountNode*> m_children;
};

// The rows run in order on player 0, and each expected count is the running total: 0 + 2 = 2, + 0
// = 2, + 2 = 4, - 2 = 2, and the refused class leaves it at 2.
TEST_F(QDialogueNodeActionsNetTest, GiveItemAddsAndRemovesOnTheServerAndZeroOnlyRunsTheChildren)
{
    StartServer(2);
    TickFrames(5);
    ASSERT_NE(ServerPawn(0)->GetInventory(), nullptr);
    auto* notAnItem = GiveKeys("NotAnItem", 2);
    // A real class, but not an inventory item. The action must refuse it with false and still run
    // its child, which Run checks.
    notAnItem->Item = UQDialogue::StaticClass();
    struct FCase
    {
        const char* what;
        UQDialogueNodeActionGiveItem* action;
        bool result;
        int32 keys;
    } cases[] = {
        {"+2", GiveKeys("Give2", 2), true, 2},
        {"0", GiveKeys("Give0", 0), true, 2},
        {"+2 again", GiveKeys("GiveMore", 2), true, 4},
        {"-2", GiveKeys("Take2", -2), true, 2},
        {"a class that is no inventory item", notAnItem, false, 2},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.action, ServerContext(0)), c.result);
        EXPECT_EQ(Keys(0), c.keys);
    }
    EXPECT_EQ(Keys(1), 0) << "only the talking player";
    FQDialogueContext noPlayer = ServerContext(0);
    noPlayer.m_player = nullptr;
    int32 childRuns = 0;
    // This is the +2 node again. If it fell back to player 0's inventory although the context
    // names nobody, the count below would be 4 instead of 2.
    EXPECT_FALSE(Run(cases[0].action, noPlayer, &childRuns)) << "no inventory without a player";
    EXPECT_EQ(Keys(0), 2);
}

// Runs the actions for player 0 and then compares three views: player 0 on the server, the same
// player in his client's world, and player 1, who must be left out of everything but the shared
// experience.
TEST_F(QDialogueNodeActionsNetTest, TheServersRewardsLandOnTheServerAndReachTheTalkingPlayersClientOnly)
{
    StartServer(2);
    TickFrames(5);
    GiveClientHisQuests(0);
    AQPlayerReplicationInfo* state = ServerPlayer(0)->GetQPRI();
    ASSERT_NE(state, nullptr);
    auto* asp = Node<UQDialogueNodeActionGiveAsp>("Asp");
    asp->AmountASP = 50;
    auto* xp = Node<UQDialogueNodeActionGiveXp>("Xp");
    xp->AmountXP = 120;
    auto* heal = Node<UQDialogueNodeActionHeal>("Heal");
    auto* complete = Node<UQDialogueNodeActionQuest>("Complete");
    complete->QuestId = FName("QI_Running");
    complete->Type = QDNAQT_SetComplete;
    auto* activate = Node<UQDialogueNodeActionQuest>("Activate");
    // Type keeps its default, which the test takes to be activation; the node above is the one
    // that has to name its type.
    activate->QuestId = FName("QI_Running");
    auto* missingQuest = Node<UQDialogueNodeActionQuest>("Missing");
    missingQuest->QuestId = FName("QI_Unknown");
    auto* met = Node<UQDialogueNodeActionStateSet>("Met");
    met->m_id = FName("met_keeper");
    // m_newState is not set, so the value 1 expected for met_keeper further down is what the
    // default new state writes.
    met->m_scope = QQNACSS_Global;

    // Gives the heal something to mend. At full health it would return true without any visible
    // change, as the end of this test shows.
    ServerPawn(0)->ModifyHealth(-30.0f, false);
    TickFrames(2);
    ASSERT_LT(ServerPawn(0)->GetHealth(), ServerPawn(0)->GetMaxHealth());
    // Read after the damage and before the first action. ASP and experience are later compared as
    // differences to these values, so the players need not start at zero.
    const int32 aspBefore = ServerPawn(0)->GetAspAmount(), xpBefore = state->GetXP(), otherXp = ServerState(1)->GetXP();
    const int32 otherAsp = ServerPawn(1)->GetAspAmount();
    const float otherHealth = ServerPawn(1)->GetHealth();

    EXPECT_TRUE(Run(asp, ServerContext(0)));
    EXPECT_TRUE(Run(xp, ServerContext(0)));
    EXPECT_TRUE(Run(heal, ServerContext(0)));
    // Activated first and completed after it, since QI_Running is expected to be both active and
    // completed on the server afterwards.
    EXPECT_TRUE(Run(activate, ServerContext(0)));
    EXPECT_TRUE(Run(complete, ServerContext(0)));
    EXPECT_FALSE(Run(missingQuest, ServerContext(0))) << "a quest the player does not have";
    EXPECT_TRUE(Run(met, ServerContext(0)));
    AdvanceSeconds(1.5f);  // the player state updates less often

    EXPECT_EQ(ServerPawn(0)->GetAspAmount() - aspBefore, 50);
    EXPECT_EQ(state->GetXP() - xpBefore, 120) << "level 1: no scaling";
    EXPECT_FLOAT_EQ(ServerPawn(0)->GetHealth(), ServerPawn(0)->GetMaxHealth());
    EXPECT_TRUE(Quest(0, "QI_Running")->IsActive());
    EXPECT_TRUE(Quest(0, "QI_Running")->IsCompleted());
    uint8 value = 0;
    ASSERT_TRUE(GlobalState(ServerPlayer(0), "met_keeper", value));
    EXPECT_EQ(value, 1);

    // the talking player's client holds the same, the other player nothing of it
    EXPECT_EQ(ClientState(0, 0)->GetXP(), state->GetXP());
    // value still holds 1 from the server's read above, so it is the return value that proves the
    // client has an entry of his own.
    ASSERT_TRUE(GlobalState(ClientPlayer(0), "met_keeper", value));
    EXPECT_EQ(value, 1);
    FQS_QuestItem* clientQuest = UQQuestStateComponent::GetQuestItem(ClientPlayer(0), FName("QI_Running"));
    ASSERT_NE(clientQuest, nullptr);
    EXPECT_TRUE(clientQuest->IsCompleted());
    // (experience is the one reward the co-op game shares with the team: GiveXP's own rule)
    EXPECT_LT(ServerState(1)->GetXP() - otherXp, 120);
    EXPECT_EQ(ServerPawn(1)->GetAspAmount(), otherAsp);
    EXPECT_FLOAT_EQ(ServerPawn(1)->GetHealth(), otherHealth);
    EXPECT_FALSE(Quest(1, "QI_Running")->IsActive());
    EXPECT_FALSE(GlobalState(ServerPlayer(1), "met_keeper", value));
    EXPECT_FALSE(m_log.Contains("Rejected RPC")) << "the server's own functions, no client call";

    // a heal at full health changes nothing and is still true
    const float full = ServerPawn(0)->GetHealth();
    EXPECT_TRUE(Run(heal, ServerContext(0)));
    EXPECT_FLOAT_EQ(ServerPawn(0)->GetHealth(), full);
}

// The same kinds of node as in the server's run, now given the client's context. Each is expected
// to answer true, yet the server's values, the client's health and the global state on both sides
// must stay as they were before the loop.
TEST_F(QDialogueNodeActionsNetTest, OnAClientsWorldTheEffectActionsChangeNothingAndAskTheServerForNothing)
{
    StartServer(2);
    TickFrames(5);
    ASSERT_EQ(ClientWorld(0)->GetNetMode(), NM_Client);
    GiveClientHisQuests(0);
    ASSERT_NE(Cast<AQPawnPlayer>(ClientPlayer(0)->GetPawn()), nullptr) << "the client's copy of his pawn";
    // With the player hurt, a heal carried out by mistake would be visible. The frames after it
    // let the lower health reach the client before clientHealth is read; an update arriving later
    // would look like a change made by the heal.
    ServerPawn(0)->ModifyHealth(-30.0f, false);
    TickFrames(3);
    AQPlayerReplicationInfo* state = ServerPlayer(0)->GetQPRI();
    const int32 asp = ServerPawn(0)->GetAspAmount(), xp = state->GetXP();
    const float health = ServerPawn(0)->GetHealth();
    const float clientHealth = Cast<AQPawnPlayer>(ClientPlayer(0)->GetPawn())->GetHealth();

    auto* giveAsp = Node<UQDialogueNodeActionGiveAsp>("Asp");
    giveAsp->AmountASP = 50;
    auto* giveXp = Node<UQDialogueNodeActionGiveXp>("Xp");
    giveXp->AmountXP = 120;
    auto* activate = Node<UQDialogueNodeActionQuest>("Activate");
    activate->QuestId = FName("QI_Open");
    auto* globalSet = Node<UQDialogueNodeActionStateSet>("GlobalSet");
    globalSet->m_id = FName("met_keeper");
    globalSet->m_scope = QQNACSS_Global;
    // m_scope keeps its default here. What must be missing afterwards is the quest's own state, so
    // the check below looks for "opened" on QI_Open and not among the global values.
    auto* toggle = Node<UQDialogueNodeActionStateToggle>("Toggle");
    toggle->m_questId = FName("QI_Open");
    toggle->m_id = FName("opened");
    auto* command = Node<UQDialogueNodeActionCommand>("Command");
    command->m_command = "stat none";
    command->m_Action = EQDialogueNodeActionCommandType::Server;
    // Taking a key is expected to read true as well, although the player holds none.
    struct FCase
    {
        UQDialogueNode* action;
        bool result;  // as the server's run would read it
    } cases[] = {
        {GiveKeys("Give", 2), true}, {GiveKeys("Take", -1), true}, {giveAsp, true}, {giveXp, true}, {Node<UQDialogueNodeActionHeal>("Heal"), true},
        {activate, true},           {globalSet, true},             {toggle, true},  {command, true},
    };
    // Cleared after the setup, so the log checks at the end see only what the runs and the wait
    // after them have written.
    m_log.Clear();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*c.action->GetName());
        EXPECT_EQ(Run(c.action, ClientContext(0)), c.result);
    }
    // No change is expected to arrive. The wait gives a request sent by mistake the time to reach
    // the server and show in the checks below.
    AdvanceSeconds(1.5f);

    EXPECT_EQ(Keys(0), 0);
    EXPECT_EQ(ServerPawn(0)->GetAspAmount(), asp);
    EXPECT_EQ(state->GetXP(), xp);
    EXPECT_FLOAT_EQ(ServerPawn(0)->GetHealth(), health);
    EXPECT_FLOAT_EQ(Cast<AQPawnPlayer>(ClientPlayer(0)->GetPawn())->GetHealth(), clientHealth);
    EXPECT_FALSE(Quest(0, "QI_Open")->IsActive());
    // Null means that the quest has no entry of this name at all, which says more than an entry
    // that reads 0.
    EXPECT_EQ(Quest(0, "QI_Open")->FindQuestState(FName("opened")), nullptr);
    uint8 value = 0;
    EXPECT_FALSE(GlobalState(ServerPlayer(0), "met_keeper", value));
    EXPECT_FALSE(GlobalState(ClientPlayer(0), "met_keeper", value)) << "not even the client's own copy";
    EXPECT_FALSE(m_log.Contains("Rejected RPC")) << "nothing was asked of the server";
    EXPECT_FALSE(m_log.Contains("UQDialogueNodeActionCommand. Command for")) << "the server part is the server's run's";
}

// Works on two values with the same name, "opened" on QI_Open and "opened" among the global
// states. Each row states both afterwards, so a write that lands in the wrong scope shows in the
// other column.
TEST_F(QDialogueNodeActionsNetTest, StatesAreSetClearedAndToggledAndAQuestStateWithoutQuestIdWritesNothing)
{
    StartServer(1);
    TickFrames(5);
    // scope comes in as a plain number and is cast below, so that the table can also pass 7, which
    // the action has to refuse as an unknown scope.
    auto stateSet = [&](const char* name, const char* questId, uint8 scope, EQQuestNodeActionConditionableStateType newState)
    {
        auto* node = Node<UQDialogueNodeActionStateSet>(name);
        node->m_questId = FName(questId);
        node->m_id = FName("opened");
        node->m_scope = EQQuestNodeActionConditionableStateScope(scope);
        node->m_newState = newState;
        return node;
    };
    auto toggle = [&](const char* name, const char* questId, uint8 scope)
    {
        auto* node = Node<UQDialogueNodeActionStateToggle>(name);
        node->m_questId = FName(questId);
        node->m_id = FName("opened");
        node->m_scope = EQQuestNodeActionConditionableStateScope(scope);
        return node;
    };
    // Folds two kinds of absence into -1: no entry, and an entry that holds NoValue. Unsetting a
    // state may therefore leave either behind. The result is an int32 because a uint8 has no room
    // for -1 beside the stored values.
    auto questValue = [&]() -> int32
    {
        const uint8* value = Quest(0, "QI_Open")->FindQuestState(FName("opened"));
        return value && *value != FQQuestStateValues::NoValue ? *value : -1;
    };
    // The same folding for the global value, read on the server. A stored false comes out as 0 and
    // an unset state as -1, which keeps the two apart.
    auto globalValue = [&]() -> int32
    {
        uint8 value = 0;
        return GlobalState(ServerPlayer(0), "opened", value) && value != FQQuestStateValues::NoValue ? value : -1;
    };
    // Made outside the table because stateSet fills in m_id for every node. Clearing it afterwards
    // leaves a valid quest and scope, so the empty id is the one reason to refuse.
    auto* withoutId = stateSet("WithoutId", "QI_Open", QQNACSS_Quest, QQNACST_True);
    withoutId->m_id = FName();
    struct FCase
    {
        const char* what;
        UQDialogueNode* action;
        bool result;
        int32 quest;   // QI_Open's value afterwards, -1 for none
        int32 global;  // the global value afterwards, -1 for none
    } cases[] = {
        {"quest scope with an empty quest id", stateSet("NoQuest", "", QQNACSS_Quest, QQNACST_True), false, -1, -1},
        {"a quest the player does not have", stateSet("Unknown", "QI_Unknown", QQNACSS_Quest, QQNACST_True), false, -1, -1},
        {"an empty state id", withoutId, false, -1, -1},
        {"an unknown scope", stateSet("OddScope", "QI_Open", 7, QQNACST_True), false, -1, -1},
        {"quest true", stateSet("QuestTrue", "QI_Open", QQNACSS_Quest, QQNACST_True), true, 1, -1},
        {"quest toggled", toggle("QuestToggle", "QI_Open", QQNACSS_Quest), true, 0, -1},
        {"quest unset", stateSet("QuestUnset", "QI_Open", QQNACSS_Quest, QQNACST_Unset), true, -1, -1},
        {"global toggled from unset", toggle("GlobalToggle", "", QQNACSS_Global), true, -1, 1},
        {"global false", stateSet("GlobalFalse", "", QQNACSS_Global, QQNACST_False), true, -1, 0},
        {"global unset", stateSet("GlobalUnset", "", QQNACSS_Global, QQNACST_Unset), true, -1, -1},
        {"toggle with an empty quest id", toggle("ToggleNoQuest", "", QQNACSS_Quest), false, -1, -1},
    };
    // The order of the rows matters: the quest value goes 1, then toggled to 0, then unset, and
    // the global value goes from unset to 1, then 0, then unset. The refused rows stand where both
    // values are -1, so anything they wrote would show.
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.action, ServerContext(0)), c.result);
        EXPECT_EQ(questValue(), c.quest);
        EXPECT_EQ(globalValue(), c.global);
    }
}

// Both players visit both memory nodes once, then the reset runs for player 0 alone. After it
// player 0 must be treated as a first visitor again, while player 1 is on his second visit.
TEST_F(QDialogueNodeActionsNetTest, TheResetActionMakesTheDoOnceAndSwitchNodesOnItsNodePinForgetThePlayer)
{
    StartServer(2);
    TickFrames(5);
    auto* once = Node<UQDialogueNodeConditionDoOnce>("Once");
    auto onceLeaves = Leaves(once, {"OnExecute", "OnIgnored"});
    auto* counter = Node<UQDialogueNodeConditionSwitchEx>("Counter");
    // With 1 as the only entry, visit 1 leaves by OnExecute and visit 2 by OnIgnored, so the
    // counter can be checked with the same pins as the do-once node.
    counter->m_executeAt = {1};
    auto counterLeaves = Leaves(counter, {"OnExecute", "OnIgnored"});
    auto* reset = Node<UQDialogueNodeActionReset>("Reset");
    // Two links on one pin, because a single run of the reset has to reach every node linked there
    // and not just the first.
    Link(reset, once, "Node");
    Link(reset, counter, "Node");
    for (int32 client : {0, 1})
    {
        once->Evaluate(ServerContext(client));
        counter->Evaluate(ServerContext(client));
    }
    // Called for its side effect: reading the leaves also clears them. Without these two calls the
    // first visits would still show in the check after the reset, which expects no leaf to have
    // been reached.
    Reached(onceLeaves);
    Reached(counterLeaves);

    EXPECT_TRUE(Run(reset, ServerContext(0))) << "its child on OnFinished ran; the nodes on Node were not evaluated";
    EXPECT_EQ(Reached(onceLeaves), "");
    once->Evaluate(ServerContext(0));
    EXPECT_EQ(Reached(onceLeaves), "OnExecute");
    counter->Evaluate(ServerContext(0));
    EXPECT_EQ(Reached(counterLeaves), "OnExecute") << "the first visit again";
    once->Evaluate(ServerContext(1));
    EXPECT_EQ(Reached(onceLeaves), "OnIgnored") << "the other player is still remembered";
    counter->Evaluate(ServerContext(1));
    EXPECT_EQ(Reached(counterLeaves), "OnIgnored");

    // The result tells whether anything was reset. It is false here, and Run still expects the
    // child on OnFinished to have run.
    auto* nothingToReset = Node<UQDialogueNodeActionReset>("NothingToReset");
    Link(nothingToReset, Node<UQDialogueNodeCondition>("Generic"), "Node");
    EXPECT_FALSE(Run(nothingToReset, ServerContext(0))) << "a generic condition keeps no memory";
}

TEST_F(QDialogueNodeActionsNetTest, AnimationVariationTwoWithMaximumOneSetsTwoOnTheTargetedPartners)
{
    StartServer(1);
    TickFrames(3);
    AQSkeletalMeshActor* first = SpawnNpc(FVector(300.0f, 0.0f, 0.0f));
    AQSkeletalMeshActor* second = SpawnNpc(FVector(300.0f, 200.0f, 0.0f));
    ASSERT_NE(NpcAnimation(first), nullptr);
    // first comes in through ServerContext and second is set by hand. No fourth partner is given,
    // which the last check of this test relies on.
    FQDialogueContext context = ServerContext(0, first);
    context.m_character2 = second;

    // m_target is left at its default, which covers both partners, as the two checks after the run
    // show.
    auto* all = Node<UQDialogueNodeActionSetAnimVariation>("All");
    all->m_animVariation = 2;
    // The maximum lies below the variation, so even with m_randomize on there is no range to draw
    // from, and the variation itself, 2, is the expected value.
    all->m_animVariationMax = 1;
    all->m_randomize = true;
    EXPECT_TRUE(Run(all, context));
    EXPECT_EQ(NpcAnimation(first)->GetDialogueAnimVariation(), 2);
    EXPECT_EQ(NpcAnimation(second)->GetDialogueAnimVariation(), 2);

    auto* onlySecond = Node<UQDialogueNodeActionSetAnimVariation>("OnlySecond");
    onlySecond->m_target = QDNASAVT_Character2;
    onlySecond->m_animVariation = 1;
    onlySecond->m_animVariationMax = 3;
    onlySecond->m_randomize = true;
    // The value is drawn at random from 1 to 3, so one run would prove little; repeating it makes
    // a value outside the range likely to show. The checks are bounds and not an exact value, so
    // they do not depend on the order of the random numbers.
    for (int32 i = 0; i < 20; ++i)
    {
        EXPECT_TRUE(Run(onlySecond, context));
        const int32 value = NpcAnimation(second)->GetDialogueAnimVariation();
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 3) << "within the range the content gave";
    }
    EXPECT_EQ(NpcAnimation(first)->GetDialogueAnimVariation(), 2) << "not targeted";

    auto* fourth = Node<UQDialogueNodeActionSetAnimVariation>("Fourth");
    fourth->m_target = QDNASAVT_Character4;
    EXPECT_FALSE(Run(fourth, context)) << "no fourth partner";
}

// A dialogue is really started through the manager here, because this action works on the state of
// the running one. State and movement restriction have to change together: Scene with the
// restriction, SceneLeft without it, Scene with it again.
TEST_F(QDialogueNodeActionsNetTest, ChangeModeLeavesAndEntersTheSceneOfTheRunningDialogue)
{
    StartServer(1);
    TickFrames(3);
    AdvanceSeconds(2.5f);  // past the manager's restart guard
    UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(ServerWorld());
    ASSERT_NE(manager, nullptr);
    AQSkeletalMeshActor* npc = SpawnNpc(FVector(300.0f, 0.0f, 0.0f));
    auto* start = Node<UQDialogueNodeSelect>("Start");
    UQTestDialogueCountNode* hold = NewObject<UQTestDialogueCountNode>(m_dialogue);
    // Keeps the dialogue open, since this child does not finish until Finish is called on it
    // below. If it finished at once, the dialogue would be over before the actions ran and there
    // would be no scene to leave.
    hold->m_holdFinish = true;
    Link(start, hold);
    const FQDialogueContext context = ServerContext(0, npc);
    ASSERT_TRUE(manager->StartDialogue(context, "Test", true));
    ASSERT_EQ(manager->GetDialogueState(), QDMS_Scene);
    ASSERT_TRUE(ServerPlayer(0)->IsControlRestricted(QCR_Movement));

    auto* leave = Node<UQDialogueNodeActionChangeMode>("Leave");
    leave->m_Mode = QDNACMT_Leave;
    // m_Mode keeps its default, which is to enter the scene; only the leaving node has to set it.
    auto* enter = Node<UQDialogueNodeActionChangeMode>("Enter");
    EXPECT_TRUE(Run(leave, context));
    EXPECT_EQ(manager->GetDialogueState(), QDMS_SceneLeft);
    EXPECT_FALSE(ServerPlayer(0)->IsControlRestricted(QCR_Movement));
    EXPECT_TRUE(Run(enter, context));
    EXPECT_EQ(manager->GetDialogueState(), QDMS_Scene);
    EXPECT_TRUE(ServerPlayer(0)->IsControlRestricted(QCR_Movement));

    // Finishing the held child ends the dialogue. The scene was entered again just before, so the
    // end also has to lift the restriction which that second entry put back.
    hold->Finish();
    EXPECT_FALSE(manager->IsDialogueRunning());
    EXPECT_FALSE(ServerPlayer(0)->IsControlRestricted(QCR_Movement));
    EXPECT_TRUE(Run(enter, context)) << "no dialogue runs: nothing to enter";
    EXPECT_FALSE(manager->IsDialogueRunning());
}

// Each row pairs a node with the run it is evaluated in and says where the effect must show. A
// command for both parts counts once on the server in the server's run and not at all in the
// client's, so the two runs together do not execute it twice there.
TEST_F(QDialogueNodeActionsNetTest, CommandsAndToastsRunOnceOnTheMachineTheirPartBelongsTo)
{
    StartServer(2);
    TickFrames(5);
    UQDialogueChatter* chatter = NewObject<UQDialogueChatter>(GetTransientPackage(), UQDialogueChatter::StaticClass(),
                                                              FName(*FString::Printf("%s_Chatter", *m_dialogue->GetName())));
    // Only local contexts point to the chatter, and the garbage collector does not look at those.
    // The root reference keeps it alive through the ticks below and is given back at the end of
    // the test.
    chatter->AddToRoot();
    auto command = [&](const char* name, EQDialogueNodeActionCommandType type)
    {
        auto* node = Node<UQDialogueNodeActionCommand>(name);
        // A command the engine does not know. Each execution leaves one "Command not recognized"
        // line in the log, and the server runs are counted by those lines.
        node->m_command = "DialogueTestCommand";
        node->m_Action = type;
        return node;
    };
    auto* toast = Node<UQDialogueNodeActionHudMessage>("Toast");
    toast->HeadlineMessage = "Heard";
    toast->Message = "The keeper remembers you";
    toast->Duration = 3.0f;
    FQDialogueContext server = ServerContext(0);
    FQDialogueContext chatterOnServer = ServerContext(0);
    // Differs from the server context in the dialogue alone, so a different outcome comes from the
    // dialogue being a chatter. The toast shows it: 0 toasts for the ordinary dialogue on the
    // server, 1 for the chatter.
    chatterOnServer.m_dialogue = chatter;
    const FQDialogueContext client = ClientContext(0);
    using EType = EQDialogueNodeActionCommandType;
    // The headless client's controller has no console player, so only the commands run on the server
    // show (as unknown commands); a client's run must send none of them to the server.
    struct FCase
    {
        const char* what;
        UQDialogueNode* action;
        const FQDialogueContext* context;
        int32 serverRuns;  // how often the command ran on the server
        int32 toasts;      // toasts that reached client 0
    } cases[] = {
        {"server part, the server's run", command("Server", EType::Server), &server, 1, 0},
        {"client part, the server's run: the client's own run does it", command("Client", EType::Client), &server, 0, 0},
        {"both parts, the server's run", command("Both", EType::ServerAndClient), &server, 1, 0},
        {"both parts, a chatter on the server", command("ChatterBoth", EType::ServerAndClient), &chatterOnServer, 1, 0},
        {"client part, the client's run", command("ClientHere", EType::Client), &client, 0, 0},
        {"server part, the client's run: the server's run does it", command("ServerFromClient", EType::Server), &client, 0, 0},
        {"both parts, the client's run", command("BothFromClient", EType::ServerAndClient), &client, 0, 0},
        {"toast, the server's run: the client's own run shows it", toast, &server, 0, 0},
        {"toast, the client's run", toast, &client, 0, 1},
        {"toast, a chatter on the server", toast, &chatterOnServer, 0, 1},
    };
    AQHUD* hud = ClientPlayer(0)->GetQHUD();
    ASSERT_NE(hud, nullptr);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The log counts below are absolute, so the log is emptied for each row. Toasts pile up on
        // the HUD from row to row and are compared as a difference instead.
        m_log.Clear();
        const int32 toastsBefore = hud->GetToasterMessages().Num();
        EXPECT_TRUE(Run(c.action, *c.context));
        // Lets a toast sent by the server arrive at the client, and lets a command sent to the
        // server by mistake show up there, before anything is counted.
        TickFrames(3);
        EXPECT_EQ(m_log.Count("Command not recognized: DialogueTestCommand"), c.serverRuns);
        // The engine's line above proves that the command was executed, this one that the node
        // logged it. Both have to agree in number.
        EXPECT_EQ(m_log.Count("UQDialogueNodeActionCommand. Command for", "LogQDialogue"), c.serverRuns) << "each server run is logged";
        EXPECT_FALSE(m_log.Contains("Rejected RPC")) << "no command was sent to the server";
        EXPECT_EQ(hud->GetToasterMessages().Num() - toastsBefore, c.toasts);
    }
    EXPECT_EQ(hud->GetToasterMessages().Last().m_caption.ToString(), "Heard");
    EXPECT_EQ(hud->GetToasterMessages().Last().m_type, static_cast<uint8>(EQToasterMessageType::ETMT_Hint));
    EXPECT_TRUE(ClientPlayer(1)->GetQHUD() == nullptr || ClientPlayer(1)->GetQHUD()->GetToasterMessages().IsEmpty()) << "the other player saw nothing";
    // The context is the server's, in which a server command does run, so the false result comes
    // from the empty command alone.
    FQDialogueContext noCommand = server;
    auto* empty = command("Empty", EType::Server);
    empty->m_command.Empty();
    EXPECT_FALSE(Run(empty, noCommand)) << "an empty command did not run";
    chatter->RemoveFromRoot();
}

// An actor that hears dialogue-system events.
class AQTestDialogueEventActor : public AActor, public IQInterface_Dialogue
{
    DECLARE_CLASS(AQTestDialogueEventActor, AActor)
public:
    using Super::Super;
    // Keeps the id and ignores the player, so the length of m_events is the number of events this
    // actor has heard.
    void OnDialogueSystemEvent(const FString& id, AQPlayerController* player) override { m_events.Add(id); }
    TArray<FString> m_events;
};
// The package given here is part of the path by which content names the class; the asset in the
// last test lists it as /Script/RKGameTests.QTestDialogueEventActor. Changing the package means
// changing that path too.
IMPLEMENT_CLASS(AQTestDialogueEventActor, "/Script/RKGameTests", CLASS_None)

TEST_F(QDialogueNodeActionsNetTest, AnEventReachesTheActorsOfTheMachineWhoseRunRaisesItAndTheServersOnlyWhenMeantForIt)
{
    StartServer(1);
    TickFrames(5);
    // One listener is spawned in each world, so the two event lists tell on which machine an event
    // was raised.
    AQTestDialogueEventActor* onServer = ServerWorld()->SpawnActor<AQTestDialogueEventActor>(AQTestDialogueEventActor::StaticClass());
    AQTestDialogueEventActor* onClient = ClientWorld(0)->SpawnActor<AQTestDialogueEventActor>(AQTestDialogueEventActor::StaticClass());
    ASSERT_TRUE(onServer && onClient);
    UQDialogueChatter* chatter = NewObject<UQDialogueChatter>(GetTransientPackage(), UQDialogueChatter::StaticClass(),
                                                              FName(*FString::Printf("%s_Chatter", *m_dialogue->GetName())));
    chatter->AddToRoot();
    // name serves as node name and event id. The listener's class is given by its path through an
    // asset reference, and the actors of that class are the ones to be told.
    auto event = [&](const char* name, bool triggerOnServer)
    {
        auto* node = Node<UQDialogueNodeActionTriggerEvent>(name);
        node->EventId = name;
        node->RelevantBlueprints.Add(TAssetSubclassOf<AActor>(FStringAssetReference(AQTestDialogueEventActor::StaticClass()->GetPathName())));
        node->m_triggerOnServer = triggerOnServer;
        return node;
    };
    FQDialogueContext chatterOnServer = ServerContext(0);
    chatterOnServer.m_dialogue = chatter;
    // m_triggerOnServer matters for the server's run of an ordinary dialogue: false gives 0 there
    // and true gives 1. A chatter raises the event on the server even with false, and the client's
    // run raises it in its own world even with true.
    struct FCase
    {
        const char* what;
        UQDialogueNode* action;
        FQDialogueContext context;
        int32 serverHears;
        int32 clientHears;
    } cases[] = {
        {"the server's run, for the player's machine", event("ForThePlayer", false), ServerContext(0), 0, 0},
        {"the server's run, meant for the server", event("ForTheServer", true), ServerContext(0), 1, 0},
        {"a chatter on the server", event("Chatter", false), chatterOnServer, 1, 0},
        {"the client's run, meant for the server: the server's run raises it there", event("FromClient", true), ClientContext(0), 0, 1},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both lists start empty in each row, so an event raised on the wrong machine shows as a 1
        // where 0 is expected.
        onServer->m_events.Empty();
        onClient->m_events.Empty();
        EXPECT_TRUE(Run(c.action, c.context));
        TickFrames(3);
        EXPECT_EQ(onServer->m_events.Num(), c.serverHears);
        EXPECT_EQ(onClient->m_events.Num(), c.clientHears);
    }
    chatter->RemoveFromRoot();
}

// Covers the way from an asset's JSON to working nodes: classes by path, links by node name and
// pin, and properties given as class path, number, bool, enum name and array. Start, Once, Give,
// Remember and Visits form the graph; Quest and Wave are linked to nothing and are checked for
// their values alone.
TEST_F(QDialogueNodeActionsNetTest, ADialogueAssetsConditionAndActionNodesComeFromContentWithTheirValuesAndAct)
{
    FScopedTestContent content;
    content.Write("/Game/DialogueTests/DLG_Keeper", R"json({"type":"Dialogue","nodes":[
        {"name":"Start","class":"/Script/RKGame.QDialogueNodeSelect","connections":[{"pin":"Out","target":"Once","targetPin":"In"}]},
        {"name":"Once","class":"/Script/RKGame.QDialogueNodeConditionDoOnce","connections":[
            {"pin":"OnExecute","target":"Give","targetPin":"In"},{"pin":"OnIgnored","target":"Visits","targetPin":"In"}]},
        {"name":"Give","class":"/Script/RKGame.QDialogueNodeActionGiveItem",
         "properties":{"Item":"/Script/RKGameTests.QTestDialogueKey","AmountItem":2,"EquipRightAway":true},
         "connections":[{"pin":"Out","target":"Remember","targetPin":"In"}]},
        {"name":"Remember","class":"/Script/RKGame.QDialogueNodeActionStateSet",
         "properties":{"m_id":"met_keeper","m_scope":"QQNACSS_Global","m_newState":"QQNACST_True"}},
        {"name":"Visits","class":"/Script/RKGame.QDialogueNodeConditionSwitchEx","properties":{"m_executeAt":[1,3],"m_resetAt":4}},
        {"name":"Quest","class":"/Script/RKGame.QDialogueNodeConditionableQuest","properties":{"QuestId":"QI_Open","Type":"QDNCQT_IsNotInProcess"}},
        {"name":"Wave","class":"/Script/RKGame.QDialogueNodeActionTriggerEvent",
         "properties":{"EventId":"wave","RelevantBlueprints":["/Script/RKGameTests.QTestDialogueEventActor"],"m_triggerOnServer":true}}]})json");
    StartServer(1);
    TickFrames(5);
    // Begins capturing after the server is up and before the asset is loaded, so warnings from the
    // start of the server do not count against the content.
    FLogCapture log;
    UQDialogue* dialogue = LoadObject<UQDialogue>(nullptr, "/Game/DialogueTests/DLG_Keeper.DLG_Keeper");
    ASSERT_NE(dialogue, nullptr);
    EXPECT_FALSE(log.Contains("", "LogQDialogue", ELogVerbosity::Warning)) << "every node and link was taken";
    // Gives null for a name that is not in the graph. Cast passes null on and also gives null for
    // a wrong class, so the one assert below catches both a missing node and one of another type.
    auto find = [&](const char* name) -> UQDialogueNode*
    {
        for (UQDialogueNode* node : dialogue->GetGraphNodes())
            if (node && node->GetName() == name) return node;
        return nullptr;
    };
    auto* give = Cast<UQDialogueNodeActionGiveItem>(find("Give"));
    auto* visits = Cast<UQDialogueNodeConditionSwitchEx>(find("Visits"));
    auto* quest = Cast<UQDialogueNodeConditionableQuest>(find("Quest"));
    auto* wave = Cast<UQDialogueNodeActionTriggerEvent>(find("Wave"));
    auto* once = Cast<UQDialogueNodeConditionDoOnce>(find("Once"));
    ASSERT_TRUE(give && visits && quest && wave && once);
    EXPECT_EQ(give->Item, UQTestDialogueKey::StaticClass());
    EXPECT_EQ(give->AmountItem, 2);
    EXPECT_TRUE(give->EquipRightAway);
    EXPECT_EQ(visits->m_executeAt, (TArray<int32>{1, 3}));
    EXPECT_EQ(visits->m_resetAt, 4);
    EXPECT_EQ(quest->Type, QDNCQT_IsNotInProcess);
    ASSERT_EQ(wave->RelevantBlueprints.Num(), 1);
    EXPECT_EQ(wave->RelevantBlueprints[0].Get(), AQTestDialogueEventActor::StaticClass());

    // the player's first visit gives the keys and remembers him, the second goes to the visit count
    FQDialogueContext context = ServerContext(0);
    context.m_dialogue = dialogue;
    // Enters the graph at Once and not at Start. The first visit leaves by OnExecute to Give and
    // from there to Remember, so this one call gives 2 keys and sets met_keeper to 1.
    once->Evaluate(context);
    EXPECT_EQ(Keys(0), 2);
    uint8 met = 0;
    EXPECT_TRUE(GlobalState(ServerPlayer(0), "met_keeper", met));
    EXPECT_EQ(met, 1);
    // The second visit leaves by OnIgnored to Visits, which has no links of its own. Another pass
    // through Give would have raised the count to 4.
    once->Evaluate(context);
    EXPECT_EQ(Keys(0), 2) << "once only";
}
