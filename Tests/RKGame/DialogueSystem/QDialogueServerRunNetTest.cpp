// The server's part in a player's dialogue, as played: a dedicated server on the sample map and two
// headless clients. The server starts an ordinary dialogue on client 0's machine and runs the same
// graph itself on its own state; the client presents it and reports only the sentence chosen, which
// the server takes while it offers that sentence. A chatter runs on the server and acts there.
//
// UQTestDialogueMarkAction records where a branch was evaluated; the experience behind it is the
// game's own give-experience action.
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DialogueSystem/Nodes/QDialogueNodeActions.h"
#include "DialogueSystem/Nodes/QDialogueNodeConditions.h"
#include "DialogueSystem/QInterface_Dialogue.h"
#include "GUI/HUD/QHUD.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "DialogueSystem/Nodes/QDialogueNodeAction.h"
#include "DialogueSystem/Nodes/QDialogueNodeActionDialogSequenceSimple.h"
#include "DialogueSystem/Nodes/QDialogueNodeActionTriggerSentence.h"
#include "DialogueSystem/Nodes/QDialogueNodeSelect.h"
#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QDialogueChatter.h"
#include "DialogueSystem/QDialogueManager.h"
#include "DialogueSystem/QDialogueServerRun.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Net/NetDriver.h"
#include "TestUtilities/SampleMapNetFixture.h"

#include <gtest/gtest.h>

#include <functional>

struct FQTestDialogueMark
{
    FString m_tag;
    const UWorld* m_world = nullptr;
    bool m_authority = false;
};

// Records each evaluation, with the world and whether it had authority there.
class UQTestDialogueMarkAction : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQTestDialogueMarkAction, UQDialogueNodeAction)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_tag", &UQTestDialogueMarkAction::m_tag, CPF_Edit);
    }
    bool Evaluate(const FQDialogueContext& context) override
    {
        AQPlayerController* player = Cast<AQPlayerController>(context.m_player.Get());
        const bool authority = player && player->HasAuthority();
        s_marks.Add({m_tag, player ? player->GetWorld() : nullptr, authority});
        EvaluateChildren(context);
        return true;
    }
    FString m_tag;
    static TArray<FQTestDialogueMark> s_marks;
};

IMPLEMENT_CLASS(UQTestDialogueMarkAction, "/Script/RKGameTests", CLASS_None)
TArray<FQTestDialogueMark> UQTestDialogueMarkAction::s_marks;

namespace
{
constexpr const char* ChooseCall = "ServerChooseDialogueSentence";

class QDialogueServerRunNetTest : public FSampleMapNetTest
{
protected:
    void SetUp() override
    {
        FSampleMapNetTest::SetUp();
        UQTestDialogueMarkAction::s_marks.Reset();
    }
    void TearDown() override
    {
        AQPawn::s_aiIgnorePlayers = false;
        FSampleMapNetTest::TearDown();
        for (UObject* object : m_kept) object->RemoveFromRoot();
        UQTestDialogueMarkAction::s_marks.Reset();
    }

    UQDialogue* MakeDialogue(const char* name, UClass* cls = nullptr)
    {
        // in a package of content, as a dialogue asset is: what is transient never travels
        UPackage* package = CreatePackage(nullptr, "/Game/Tests/DialogueServerRun");
        UQDialogue* dialogue = NewObject<UQDialogue>(package, cls ? cls : UQDialogue::StaticClass(), FName(name));
        dialogue->AddToRoot();
        m_kept.Add(dialogue);
        return dialogue;
    }
    template <typename T>
    static T* AddNode(UQDialogue* dialogue, const char* name)
    {
        T* node = NewObject<T>(dialogue, T::StaticClass(), FName(name));
        dialogue->AddGraphNode(node);
        return node;
    }
    static void Link(UQDialogueNode* from, UQDialogueNode* to)
    {
        FQDialogueNodeConnectionsEntry entry;
        entry.PinName = "Out";
        entry.TargetPinName = "In";
        entry.Target = to;
        from->Connections.Add(entry);
    }
    static UQDialogueNodeActionTriggerSentence* AddSentence(UQDialogue* dialogue, const char* name, const char* text)
    {
        UQDialogueNodeActionTriggerSentence* sentence = AddNode<UQDialogueNodeActionTriggerSentence>(dialogue, name);
        sentence->Sentence = text;
        return sentence;
    }
    static UQTestDialogueMarkAction* AddMark(UQDialogue* dialogue, const char* name, int32 xp)
    {
        UQTestDialogueMarkAction* mark = AddNode<UQTestDialogueMarkAction>(dialogue, name);
        mark->m_tag = name;
        if (xp > 0)
        {
            auto* give = AddNode<UQDialogueNodeActionGiveXp>(dialogue, *(FString(name) + "Xp"));
            give->AmountXP = xp;
            Link(mark, give);
        }
        return mark;
    }

    // The offer: the harbour master greets (a text shown for a while on the player's machine), then
    // "Take it" (40 experience) and "Leave it" (7).
    void MakeOffer()
    {
        m_offer = MakeDialogue("DLG_ServerRunOffer");
        UQDialogueNodeSelect* start = AddNode<UQDialogueNodeSelect>(m_offer, "Start");
        UQDialogueNodeActionDialogSequenceSimple* greeting = AddNode<UQDialogueNodeActionDialogSequenceSimple>(m_offer, "Greeting");
        greeting->DefaultDialogueText = "A crate for you.";
        greeting->DefaultDialogueDuration = 0.3f;
        m_take = AddSentence(m_offer, "Take", "Take it");
        m_leave = AddSentence(m_offer, "Leave", "Leave it");
        Link(start, greeting);
        Link(greeting, m_take);
        Link(greeting, m_leave);
        Link(m_take, AddMark(m_offer, "Took", 40));
        m_left = AddMark(m_offer, "Left", 7);
        Link(m_leave, m_left);
    }

    bool StartOn(int32 client, UQDialogue* dialogue)
    {
        AActor* npc = FindActorNamed<AActor>(ServerWorld(), "Npc_Harbormaster");
        return UQKismetFunctionLibrary::StartDialogue(dialogue, ServerPlayer(client), npc, nullptr, nullptr, nullptr, true, nullptr);
    }
    UQDialogueManager* Own(int32 client) const { return UQDialogueManager::GetDialogueManager(OwnPlayer(client)); }
    UQDialogueServerRun* Run(int32 client) const { return UQDialogueServerRun::Find(ServerPlayer(client)); }
    int32 ServerXP(int32 client) const { return ServerPlayer(client)->GetQPRI()->GetXP(); }
    int32 OwnXP(int32 client) const
    {
        const AQPlayerReplicationInfo* state = OwnPlayer(client) ? OwnPlayer(client)->GetQPRI() : nullptr;
        return state ? state->GetXP() : -1;
    }
    // The sentences a manager offers, by their texts.
    static TArray<FString> Texts(const TArray<UQDialogueNodeActionTriggerSentence*>& sentences)
    {
        TArray<FString> texts;
        for (const UQDialogueNodeActionTriggerSentence* sentence : sentences) texts.Add(sentence ? sentence->Sentence : FString("None"));
        return texts;
    }
    TArray<FString> ServerOffer(int32 client) const
    {
        TArray<FString> texts;
        for (const UQDialogueNodeActionTriggerSentence* sentence : Run(client)->GetOfferedSentences()) texts.Add(sentence->Sentence);
        return texts;
    }
    // The marks evaluated in a world, their tags in order, each with whether it had authority there.
    static TArray<FString> MarksIn(const UWorld* world)
    {
        TArray<FString> tags;
        for (const FQTestDialogueMark& mark : UQTestDialogueMarkAction::s_marks)
        {
            if (mark.m_world == world) tags.Add(mark.m_tag + (mark.m_authority ? "+" : "-"));
        }
        return tags;
    }
    // Client 0 talks with the offer's sentences on both sides.
    void StartOfferOnClient0()
    {
        if (!m_offer) MakeOffer();
        ASSERT_TRUE(StartOn(0, m_offer));
        ASSERT_TRUE(TickUntil(2.0f, [&] { return Own(0)->GetSentences().Num() == 2; }));
        ASSERT_NE(Run(0), nullptr);
        ASSERT_EQ(ServerOffer(0), (TArray<FString>{"Take it", "Leave it"}));
    }

    TArray<UObject*> m_kept;
    UQDialogue* m_offer = nullptr;
    UQDialogueNodeActionTriggerSentence* m_take = nullptr;
    UQDialogueNodeActionTriggerSentence* m_leave = nullptr;
    UQTestDialogueMarkAction* m_left = nullptr;
};
}  // namespace

TEST_F(QDialogueServerRunNetTest, TheServersRunCarriesOutTheChosenBranchAndThePlayersMachineOnlyPresentsIt)
{
    StartPlayers(2);
    MakeOffer();
    const int32 serverXP = ServerXP(0);
    const int32 otherXP = OwnXP(1);
    ASSERT_TRUE(TickUntil(1.0f, [&] { return OwnXP(0) == serverXP; }));
    ASSERT_TRUE(StartOn(0, m_offer));

    // the server's run presents nothing: its greeting is over at once and it waits at the choice
    TickFrames(2);
    ASSERT_NE(Run(0), nullptr);
    EXPECT_EQ(Run(0)->GetRunningDialogue(), m_offer);
    EXPECT_EQ(ServerOffer(0), (TArray<FString>{"Take it", "Leave it"}));
    EXPECT_FALSE(UQDialogueManager::GetDialogueManager(ServerPlayer(0))->IsDialogueRunning()) << "apart from the world's manager";
    EXPECT_TRUE(Run(0)->GetDefaultText().IsEmpty());
    // the player's machine shows the greeting first, then offers the same two sentences
    EXPECT_EQ(Own(0)->GetDefaultText(), "A crate for you.");
    EXPECT_TRUE(Own(0)->GetSentences().IsEmpty());
    ASSERT_TRUE(TickUntil(1.0f, [&] { return Own(0)->GetSentences().Num() == 2; }));
    EXPECT_EQ(Texts(Own(0)->GetSentences()), (TArray<FString>{"Take it", "Leave it"}));
    EXPECT_FALSE(Own(1)->IsDialogueRunning()) << "nobody else talks";
    EXPECT_EQ(Run(1), nullptr);

    // stands in for his key 1 (the sample-map test presses the keys): the choice his manager takes
    Own(0)->SelectSentence(Own(0)->GetSentences()[0]);
    ASSERT_TRUE(TickUntil(1.0f, [&] { return ServerXP(0) == serverXP + 40; })) << *WarningText("LogQDialogue");
    ASSERT_TRUE(TickUntil(1.0f, [&] { return OwnXP(0) == serverXP + 40; })) << "the award reaches his machine";
    ASSERT_TRUE(TickUntil(2.0f, [&] { return !Own(0)->IsDialogueRunning() && !Run(0)->IsDialogueRunning(); }));
    TickFrames(5);
    EXPECT_EQ(ServerXP(0), serverXP + 40) << "once, and nothing of the branch not chosen";
    EXPECT_EQ(OwnXP(1), otherXP) << "nothing reaches the other player";
    EXPECT_EQ(ServerXP(1), otherXP);
    EXPECT_EQ(MarksIn(ServerWorld()), TArray<FString>{"Took+"}) << "carried out on the server, the chosen branch only";
    EXPECT_EQ(MarksIn(ClientWorld(0)), TArray<FString>{"Took-"}) << "his machine walks the branch without authority";
    EXPECT_TRUE(MarksIn(ClientWorld(1)).IsEmpty());
    EXPECT_EQ(CountRefusals("LogQDialogue", ChooseCall, ""), 0) << *WarningText("LogQDialogue");
    EXPECT_EQ(Run(0)->GetRunningDialogue(), nullptr);

    // the next talk starts again on both sides, past the restart guard, on the same copy of the graph
    UQDialogue* copy = Run(0)->FindGraphCopy(m_offer);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, m_offer);
    AdvanceSeconds(UQDialogueManager::RestartGuardSeconds);
    ASSERT_TRUE(StartOn(0, m_offer));
    ASSERT_TRUE(TickUntil(2.0f, [&] { return Own(0)->GetSentences().Num() == 2; }));
    EXPECT_EQ(Run(0)->FindGraphCopy(m_offer), copy);
    Own(0)->SelectSentence(Own(0)->GetSentences()[1]);
    ASSERT_TRUE(TickUntil(1.0f, [&] { return ServerXP(0) == serverXP + 47; }));
    EXPECT_EQ(MarksIn(ServerWorld()), (TArray<FString>{"Took+", "Left+"}));
}

// Two client worlds of this one process would share the asset's node objects, as separate machines do
// not: player 1's machine is stood in for. The server's run of his talk is started as the script
// library starts it beside his machine's, and his choice is sent as his machine sends it.
TEST_F(QDialogueServerRunNetTest, TwoPlayersTalkingWithTheSameCharacterAtOnceEachGetTheirOwnBranch)
{
    StartPlayers(2);
    MakeOffer();
    const int32 xp[2] = {ServerXP(0), ServerXP(1)};
    ASSERT_TRUE(StartOn(0, m_offer));
    FQDialogueContext context;
    context.m_dialogue = m_offer;
    context.m_player = ServerPlayer(1);
    context.m_character1 = FindActorNamed<AActor>(ServerWorld(), "Npc_Harbormaster");
    ASSERT_TRUE(UQDialogueServerRun::StartForPlayer(ServerPlayer(1), context, "test"));
    ASSERT_TRUE(TickUntil(2.0f, [&] { return Own(0)->GetSentences().Num() == 2; }));
    ASSERT_NE(Run(1), nullptr);
    EXPECT_EQ(ServerOffer(0), (TArray<FString>{"Take it", "Leave it"}));
    EXPECT_EQ(ServerOffer(1), (TArray<FString>{"Take it", "Leave it"}));
    EXPECT_NE(Run(0)->FindGraphCopy(m_offer), Run(1)->FindGraphCopy(m_offer)) << "the graph's run-time state is each player's own";

    Send([&] { OwnPlayer(1)->ServerChooseDialogueSentence(m_offer, m_leave); });
    ASSERT_TRUE(TickUntil(1.0f, [&] { return ServerXP(1) == xp[1] + 7; }));
    EXPECT_FALSE(Run(1)->IsDialogueRunning());
    EXPECT_EQ(ServerOffer(0), (TArray<FString>{"Take it", "Leave it"})) << "the other talk still waits for its choice";
    Own(0)->SelectSentence(Own(0)->GetSentences()[0]);
    ASSERT_TRUE(TickUntil(1.0f, [&] { return ServerXP(0) == xp[0] + 40; }));
    ASSERT_TRUE(TickUntil(2.0f, [&] { return !Run(0)->IsDialogueRunning(); }));
    EXPECT_EQ(ServerXP(1), xp[1] + 7);
    EXPECT_EQ(MarksIn(ServerWorld()), (TArray<FString>{"Left+", "Took+"}));
    EXPECT_EQ(CountRefusals("LogQDialogue", ChooseCall, ""), 0) << *WarningText("LogQDialogue");
}

TEST_F(QDialogueServerRunNetTest, ChoicesTheServersRunDoesNotOfferAreRefusedCountedOnlyWhenNoHonestMachineCouldSendThem)
{
    StartPlayers(2);
    MakeOffer();
    // a sentence deeper in the offer, behind "Leave it": of its graph, not offered now
    UQDialogueNodeActionTriggerSentence* deeper = AddSentence(m_offer, "Deeper", "And then?");
    Link(m_left, deeper);
    ASSERT_NO_FATAL_FAILURE(StartOfferOnClient0());
    UQDialogue* other = MakeDialogue("DLG_ServerRunOther");
    AddNode<UQDialogueNodeSelect>(other, "Start");
    UQDialogueNodeActionTriggerSentence* otherSentence = AddSentence(other, "Ask", "Ask");
    const int32 xp = ServerXP(0);
    ServerDriver()->MaxRefusedCalls = 0;  // any counted refusal closes the connection

    struct FCase
    {
        const char* m_name;
        int32 m_client;
        UQDialogue* m_dialogue;
        UQDialogueNodeActionTriggerSentence* m_sentence;
        FString m_reason;
        bool m_counted;
    };
    const FString player0 = ServerPlayer(0)->GetPlayerNameForLog();
    const FString player1 = ServerPlayer(1)->GetPlayerNameForLog();
    // an earlier test's dialogue may still hold the name in the package
    const FString offer = m_offer->GetName();
    const FCase cases[] = {
        // his machine may read a state the server has changed already
        {"a sentence of the dialogue the server does not offer now", 0, m_offer, deeper,
         FString::Printf("player %s chose Deeper, which the server's run of dialogue %s does not offer now", *player0, *offer), false},
        {"a call from another player naming that dialogue and an offered sentence", 1, m_offer, m_take,
         FString::Printf("player %s named dialogue %s, which the server never started for him", *player1, *offer), true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_log.Clear();
        Send([&] { OwnPlayer(c.m_client)->ServerChooseDialogueSentence(c.m_dialogue, c.m_sentence); });
        TickFrames(3);
        EXPECT_EQ(CountRefusals("LogQDialogue", ChooseCall, c.m_reason), 1) << *WarningText("LogQDialogue");
        EXPECT_EQ(ServerConnectionOf(c.m_client) == nullptr, c.m_counted);
        EXPECT_EQ(ServerOffer(0), (TArray<FString>{"Take it", "Leave it"})) << "the run still waits for his choice";
        EXPECT_EQ(ServerXP(0), xp);
        EXPECT_TRUE(MarksIn(ServerWorld()).IsEmpty());
    }

    // his choice, then the same again after the dialogue has ended: late, not made up, and nothing twice
    m_log.Clear();
    Own(0)->SelectSentence(Own(0)->GetSentences()[0]);
    ASSERT_TRUE(TickUntil(1.0f, [&] { return !Run(0)->IsDialogueRunning(); }));
    EXPECT_EQ(ServerXP(0), xp + 40);
    Send([&] { OwnPlayer(0)->ServerChooseDialogueSentence(m_offer, m_take); });
    TickFrames(3);
    EXPECT_EQ(CountRefusals("LogQDialogue", ChooseCall,
                            FString::Printf("player %s chose Take in dialogue %s, which no longer runs for him", *player0, *offer)),
              1)
        << *WarningText("LogQDialogue");
    ASSERT_NE(ServerConnectionOf(0), nullptr) << "a late repeat is not counted";
    EXPECT_EQ(ServerXP(0), xp + 40);
    EXPECT_EQ(MarksIn(ServerWorld()), TArray<FString>{"Took+"});

    // made up: one more than the bound closes the connection, so both below are counted (sent together,
    // in one window of the count)
    ServerDriver()->MaxRefusedCalls = 1;
    m_log.Clear();
    OwnPlayer(0)->ServerChooseDialogueSentence(m_offer, otherSentence);
    OwnPlayer(0)->ServerChooseDialogueSentence(other, otherSentence);
    TickFrames(4);
    EXPECT_EQ(CountRefusals("LogQDialogue", ChooseCall, FString::Printf("player %s named Ask, no sentence of dialogue %s", *player0, *offer)), 1)
        << *WarningText("LogQDialogue");
    EXPECT_EQ(CountRefusals("LogQDialogue", ChooseCall,
                            FString::Printf("player %s named dialogue %s, which the server never started for him", *player0, *other->GetName())),
              1);
    TickFrames(3);
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
    EXPECT_EQ(MarksIn(ServerWorld()), TArray<FString>{"Took+"}) << "nothing of either ran";
}

TEST_F(QDialogueServerRunNetTest, TheDialogueEndingOnThePlayersMachineEndsTheServersRunAndTheNextTalkStarts)
{
    StartPlayers(2);
    ASSERT_NO_FATAL_FAILURE(StartOfferOnClient0());
    const int32 xp = ServerXP(0);
    // his machine ends it by its own bound while the choice waits
    Own(0)->m_maxDialogueSeconds = 0.1f;
    ASSERT_TRUE(TickUntil(1.0f, [&] { return !Own(0)->IsDialogueRunning(); }));
    Own(0)->m_maxDialogueSeconds = 600.0f;
    ASSERT_TRUE(TickUntil(1.0f, [&] { return !Run(0)->IsDialogueRunning(); })) << "the server heard of the end";
    EXPECT_EQ(CountRefusals("LogQDialogue", ChooseCall, ""), 0);
    EXPECT_TRUE(Run(0)->GetSentences().IsEmpty());

    // a new talk is not held up by the old one
    AdvanceSeconds(UQDialogueManager::RestartGuardSeconds);
    ASSERT_TRUE(StartOn(0, m_offer));
    ASSERT_TRUE(TickUntil(2.0f, [&] { return Own(0)->GetSentences().Num() == 2; }));
    EXPECT_EQ(ServerOffer(0), (TArray<FString>{"Take it", "Leave it"}));
    Own(0)->SelectSentence(Own(0)->GetSentences()[1]);
    ASSERT_TRUE(TickUntil(1.0f, [&] { return ServerXP(0) == xp + 7; }));
    EXPECT_EQ(MarksIn(ServerWorld()), TArray<FString>{"Left+"});
}

TEST_F(QDialogueServerRunNetTest, APlayerLeavingMidDialogueTakesHisRunWithHimAndNothingOfItRuns)
{
    StartPlayers(2);
    ASSERT_NO_FATAL_FAILURE(StartOfferOnClient0());
    TWeakObjectPtr<UQDialogueServerRun> run = Run(0);
    UQDialogue* copy = run->FindGraphCopy(m_offer);
    ASSERT_NE(copy, nullptr);
    UQDialogueNode* copyStart = copy->GetStartNode();
    ASSERT_NE(copyStart, nullptr);
    DisconnectClient(0, true);
    TickFrames(10);
    EXPECT_FALSE(run.IsValid()) << "gone with his controller";
    EXPECT_TRUE(MarksIn(ServerWorld()).IsEmpty());
    // the other player talks on as before
    ASSERT_TRUE(StartOn(1, m_offer));
    ASSERT_TRUE(TickUntil(2.0f, [&] { return Own(1)->GetSentences().Num() == 2; }));
    Own(1)->SelectSentence(Own(1)->GetSentences()[0]);
    ASSERT_TRUE(TickUntil(1.0f, [&] { return MarksIn(ServerWorld()) == TArray<FString>{"Took+"}; }));
}

TEST_F(QDialogueServerRunNetTest, AChatterOnTheServerRunsItsActionsThere)
{
    StartPlayers(2);
    UQDialogue* chatter = MakeDialogue("DLG_ServerRunChatter", UQDialogueChatter::StaticClass());
    UQDialogueNodeSelect* start = AddNode<UQDialogueNodeSelect>(chatter, "Start");
    Link(start, AddMark(chatter, "Chatted", 5));
    const int32 xp = ServerXP(0);
    ASSERT_TRUE(TickUntil(1.0f, [&] { return OwnXP(0) == xp; }));
    ASSERT_TRUE(StartOn(0, chatter));
    EXPECT_EQ(MarksIn(ServerWorld()), TArray<FString>{"Chatted+"});
    EXPECT_EQ(ServerXP(0), xp + 5);
    ASSERT_TRUE(TickUntil(1.0f, [&] { return OwnXP(0) == xp + 5; }));
    TickFrames(5);
    EXPECT_TRUE(MarksIn(ClientWorld(0)).IsEmpty()) << "a chatter runs on the server only";
    EXPECT_TRUE(MarksIn(ClientWorld(1)).IsEmpty());
    EXPECT_EQ(Run(0), nullptr) << "no run of its own";
}

// An actor that hears dialogue-system events, on whichever machine it stands.
class AQTestServerRunEventActor : public AActor, public IQInterface_Dialogue
{
    DECLARE_CLASS(AQTestServerRunEventActor, AActor)
public:
    using Super::Super;
    void OnDialogueSystemEvent(const FString& id, AQPlayerController* player) override { m_events.Add(id); }
    TArray<FString> m_events;
};
IMPLEMENT_CLASS(AQTestServerRunEventActor, "/Script/RKGameTests", CLASS_None)

TEST_F(QDialogueServerRunNetTest, TheServersRunRaisesOnTheServerOnlyTheEventsMeantForItAndHisMachineRaisesItsOwn)
{
    StartPlayers(2);
    AQTestServerRunEventActor* heard[3] = {ServerWorld()->SpawnActor<AQTestServerRunEventActor>(AQTestServerRunEventActor::StaticClass()),
                                           ClientWorld(0)->SpawnActor<AQTestServerRunEventActor>(AQTestServerRunEventActor::StaticClass()),
                                           ClientWorld(1)->SpawnActor<AQTestServerRunEventActor>(AQTestServerRunEventActor::StaticClass())};
    ASSERT_TRUE(heard[0] && heard[1] && heard[2]);
    UQDialogue* dialogue = MakeDialogue("DLG_ServerRunEvents");
    UQDialogueNodeSelect* start = AddNode<UQDialogueNodeSelect>(dialogue, "Start");
    auto event = [&](const char* id, bool triggerOnServer)
    {
        auto* node = AddNode<UQDialogueNodeActionTriggerEvent>(dialogue, id);
        node->EventId = id;
        node->RelevantBlueprints.Add(TAssetSubclassOf<AActor>(FStringAssetReference(AQTestServerRunEventActor::StaticClass()->GetPathName())));
        node->m_triggerOnServer = triggerOnServer;
        return node;
    };
    UQDialogueNode* forHisMachine = event("ForHisMachine", false);
    Link(start, forHisMachine);
    Link(forHisMachine, event("ForTheServer", true));
    m_log.Clear();
    ASSERT_TRUE(StartOn(0, dialogue));
    ASSERT_TRUE(TickUntil(1.0f, [&] { return heard[1]->m_events.Num() == 2; }));
    TickFrames(5);
    EXPECT_EQ(heard[0]->m_events, TArray<FString>{"ForTheServer"}) << "once, from the server's run";
    EXPECT_EQ(heard[1]->m_events, (TArray<FString>{"ForHisMachine", "ForTheServer"})) << "his machine raises both for itself";
    EXPECT_TRUE(heard[2]->m_events.IsEmpty());
    EXPECT_NE(Run(0), nullptr);
    EXPECT_FALSE(m_log.Contains("Rejected RPC"));
}

// The do-once node's memory lives in the player's copy of the graph on the server; reloading his
// quests there clears it as it does on the asset.
TEST_F(QDialogueServerRunNetTest, ADoOnceInTheServersRunForgetsThePlayerWhenHisQuestsAreReloaded)
{
    StartPlayers(2);
    UQDialogue* dialogue = MakeDialogue("DLG_ServerRunOnce");
    UQDialogueNodeSelect* start = AddNode<UQDialogueNodeSelect>(dialogue, "Start");
    UQDialogueNodeConditionDoOnce* once = AddNode<UQDialogueNodeConditionDoOnce>(dialogue, "Once");
    Link(start, once);
    auto pin = [](UQDialogueNode* from, const char* name, UQDialogueNode* to)
    {
        FQDialogueNodeConnectionsEntry entry;
        entry.PinName = name;
        entry.TargetPinName = "In";
        entry.Target = to;
        from->Connections.Add(entry);
    };
    pin(once, "OnExecute", AddMark(dialogue, "First", 0));
    pin(once, "OnIgnored", AddMark(dialogue, "Again", 0));
    auto talk = [&]
    {
        AdvanceSeconds(UQDialogueManager::RestartGuardSeconds + 0.5f);
        ASSERT_TRUE(StartOn(0, dialogue));
        ASSERT_TRUE(TickUntil(1.0f, [&] { return !Own(0)->IsDialogueRunning() && !Run(0)->IsDialogueRunning(); }));
    };
    ASSERT_NO_FATAL_FAILURE(talk());
    ASSERT_NO_FATAL_FAILURE(talk());
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState());
    ASSERT_TRUE(gameState && gameState->m_questCollection) << "the sample map names its quest collection";
    ASSERT_TRUE(ServerPlayer(0)->m_questStateComponent->ReloadQuests(gameState->m_questCollection));
    ASSERT_NO_FATAL_FAILURE(talk());
    EXPECT_EQ(MarksIn(ServerWorld()), (TArray<FString>{"First+", "Again+", "First+"}));
    EXPECT_FALSE(once->HasExecuted(ServerPlayer(0))) << "the asset's node kept no memory of the server's run";
}

// The headless client's controller has no console player: the command's client part is not seen,
// only its server part (logged where it runs).
TEST_F(QDialogueServerRunNetTest, TheServersRunLeavesTheToastToHisMachineAndRunsACommandsServerPartOnce)
{
    StartPlayers(2);
    UQDialogue* dialogue = MakeDialogue("DLG_ServerRunToast");
    UQDialogueNodeSelect* start = AddNode<UQDialogueNodeSelect>(dialogue, "Start");
    auto* toast = AddNode<UQDialogueNodeActionHudMessage>(dialogue, "Toast");
    toast->HeadlineMessage = "Noted";
    toast->Message = "The harbour master remembers you";
    toast->Duration = 3.0f;
    auto* command = AddNode<UQDialogueNodeActionCommand>(dialogue, "Command");
    command->m_command = "DialogueTestCommand";
    command->m_Action = EQDialogueNodeActionCommandType::ServerAndClient;
    Link(start, toast);
    Link(toast, command);
    AQHUD* hud = Cast<AQHUD>(OwnPlayer(0)->GetHUD());
    ASSERT_NE(hud, nullptr);
    const int32 toastsBefore = hud->GetToasterMessages().Num();
    m_log.Clear();
    ASSERT_TRUE(StartOn(0, dialogue));
    ASSERT_TRUE(TickUntil(1.0f, [&] { return !Own(0)->IsDialogueRunning(); }));
    TickFrames(10);
    EXPECT_NE(Run(0), nullptr);
    EXPECT_EQ(hud->GetToasterMessages().Num() - toastsBefore, 1) << "shown once, by his machine's run";
    EXPECT_EQ(hud->GetToasterMessages().Last().m_caption.ToString(), "Noted");
    const AQHUD* other = Cast<AQHUD>(OwnPlayer(1)->GetHUD());
    EXPECT_TRUE(other == nullptr || other->GetToasterMessages().IsEmpty());
    EXPECT_EQ(m_log.Count("UQDialogueNodeActionCommand. Command for", "LogQDialogue"), 1) << "the server part, from the server's run";
    EXPECT_EQ(m_log.Count("Command not recognized: DialogueTestCommand"), 1);
    EXPECT_FALSE(m_log.Contains("Rejected RPC"));
}
