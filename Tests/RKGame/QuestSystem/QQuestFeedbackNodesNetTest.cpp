// The quest graph's feedback nodes as played on a dedicated server with two players: a quest's changes
// and proposals run its "Feedback" pin through the quest item's own dispatch, the feedback nodes
// branch on what happened, on the player's share, on his character class, and a voice line reaches
// the owning client's commentator (the other client hears nothing). Recording feedback nodes on the
// output pins stand in for the next feedback nodes; the client commentators do not tick, so the test
// reads the line queued there before it would play. The engine frame's update of the content
// streamer is done by hand (FlushAllAsyncLoading); the lines that must be loaded are files the test
// writes into a content root of its own.
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

#include "Audio/QCommentatorComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeFeedback.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestDefinition.h"
#include "QuestSystem/QQuestItem.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "VoiceLines/QVoiceLineUnique.h"

#include <functional>
#include <optional>
#include <gtest/gtest.h>

// Notes the pin it hangs on when the server runs it (the owning client runs its own copy of the
// chain from the replicated change; its voice line is the server's to send).
class UQTestFeedbackRecorder : public UQQuestNodeFeedback
{
    DECLARE_CLASS(UQTestFeedbackRecorder, UQQuestNodeFeedback)
public:
    using UQQuestNodeFeedback::UQQuestNodeFeedback;
    // Ends the chain here: it runs no pin of its own and does not call the base class. What the
    // trace holds is therefore the order in which the node in front ran its pins.
    void Execute(const FQQuestNodeFeedbackContext& context) override
    {
        // A context without an owner is recorded too. The player class test needs this, as it runs
        // its node with an empty context and still expects "None" in the trace.
        if (!context.m_owner || context.m_owner->HasAuthority()) s_trace.Add(m_pin);
    }
    FString m_pin;
    // One list for all recorders, so pins of different nodes keep their common order. It outlives
    // a test and a case, which is why SetUp, Clear and single steps in the tests empty it before
    // they look at it.
    static TArray<FString> s_trace;
};
IMPLEMENT_CLASS(UQTestFeedbackRecorder, "/Script/RKGameTests", CLASS_None)
TArray<FString> UQTestFeedbackRecorder::s_trace;

namespace QQuestFeedbackNodesNet
{
// The content test writes the same Id into its quest node, so Item() finds the quest whether the
// world was given the fixture's collection or the loaded one.
const FName FeedbackQuest("QI_Feedback");

// Appends a connection and replaces none. One pin can lead to several nodes, and linking the same
// pair twice gives two entries, which the loop test makes use of.
void Link(UQQuestNode* from, const char* pin, UQQuestNode* to)
{
    FQQuestNodeConnectionsEntry entry;
    entry.PinName = pin;
    entry.TargetPinName = "In";
    entry.Target = to;
    from->Connections.Add(entry);
}

// Holds the line by reference and not by object, so an entry can name a line in memory, a file not
// yet loaded, a path that leads nowhere, or nothing. The playback type keeps its default.
FQQuestNodeFeedbackItemEntry Entry(int32 threshold, const FStringAssetReference& line)
{
    FQQuestNodeFeedbackItemEntry entry;
    entry.m_minQuestCompletions = threshold;
    entry.m_voiceLine = TAssetPtr<UQVoiceLine>(line);
    return entry;
}
}  // namespace QQuestFeedbackNodesNet

namespace QFN = QQuestFeedbackNodesNet;

// Builds a graph of one quest node in memory and gives it to the world through the settings hook.
// Tests hang feedback nodes on that node while the server runs, change the server's quest item of
// a player, let some frames pass, and then read the recorders' trace and the clients' commentator
// queues. The node is shared by both players, while each player has a quest item of his own.
class QQuestFeedbackNodesNetTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        UQTestFeedbackRecorder::s_trace.Empty();
        m_collection = NewObject<UQQuestCollection>(GetTransientPackage(), "QC_FeedbackNet");
        // The fixture's plain pointer does not keep the collection from the garbage collector. The
        // root set does, until TearDown takes it out again.
        m_collection->AddToRoot();
        m_definition = NewObject<UQQuestDefinition>(m_collection);
        m_collection->m_QuestDefinitions.Add(m_definition);
        m_quest = NewObject<UQQuestNodeItem>(m_definition);
        m_quest->Id = QFN::FeedbackQuest;
        m_definition->GraphNodes.Add(m_quest);
        for (const char* name : {"VO_Threshold0", "VO_Threshold3", "VO_Threshold5"})
        {
            // the lines stay in memory from test to test: found by their name again
            UPackage* package = CreatePackage(nullptr, *FString::Printf("/Game/FeedbackNodeTests/%s", name));
            UQVoiceLineUnique* line = FindObject<UQVoiceLineUnique>(package, name);
            if (!line) line = NewObject<UQVoiceLineUnique>(package, UQVoiceLineUnique::StaticClass(), FName(name), RF_Public | RF_Standalone);
            line->AddToRoot();
            m_lines.Add(line);
        }
        // Stored here and read when the world is set up, so a test can still put its own hook in
        // its place before it calls Start. A hook set after Start would come too late for the
        // quest items.
        m_setUpWorldSettings = [this](AQWorldSettings& settings) { settings.m_levelQuestCollection = m_collection; };
    }
    void TearDown() override
    {
        // The base goes first, so the collection, the lines and the engine are still there while
        // it takes the worlds down. Only then are the objects released for collection.
        FPawnDamageNetTest::TearDown();
        for (UQVoiceLine* line : m_lines) line->RemoveFromRoot();
        m_collection->RemoveFromRoot();
        m_engine.reset();
    }
    void Start()
    {
        // Not part of SetUp, because the content test must write its files and replace the
        // settings hook before the server exists.
        StartServer(2);
        TickFrames(5);
        // the server process's engine, whose game singleton's streamer loads the lines
        m_engine.emplace();
        ASSERT_NE(Item(0), nullptr) << "the world's collection built the quest";
        ASSERT_NE(ServerPawn(0), nullptr);
        for (int32 client : {0, 1})
        {
            ASSERT_NE(Commentator(client), nullptr);
            // Done for both clients, since the silence of the other player is also read from his
            // queue.
            Commentator(client)->SetComponentTickEnabled(false);
        }
    }
    // The server's copy. The tests make their changes here, where the authority is, and look at
    // the client for what arrived.
    FQS_QuestItem* Item(int32 client) const { return UQQuestStateComponent::GetQuestItem(ServerPlayer(client), QFN::FeedbackQuest); }
    AQPlayerController* ClientPlayer(int32 client) const { return Cast<AQPlayerController>(ClientController(client)); }
    // Null while the client has no player controller. Start asserts that both commentators exist,
    // so the code that runs after it uses the pointer unchecked.
    UQCommentatorComponent* Commentator(int32 client) const { return ClientPlayer(client) ? ClientPlayer(client)->m_commentatorComponent : nullptr; }
    // The quest line queued on a client's commentator, "" when none.
    FString QueuedLine(int32 client) const
    {
        // Each match overwrites the name, so with several quest lines in the queue the last one is
        // returned. Entries of another playback type or without a line are skipped.
        FString name;
        for (const FQCommentatorPlaybackItem& item : Commentator(client)->GetPlaybackQueue())
            if (item.m_playbackType == EQCommentatorPlaybackType::QuestAdvertisment && item.m_voiceLine) name = item.m_voiceLine->GetName();
        return name;
    }
    // The index is the place in m_lines, not the threshold: PathOf(1) is VO_Threshold3 and
    // PathOf(2) is VO_Threshold5.
    FString PathOf(int32 line) const { return m_lines[line]->GetPathName(); }
    // A voice line file of the test's content, never loaded before: its path.
    FString WriteLine(const char* name)
    {
        // Counts on over all tests of the process, so each call gets a package name that no
        // earlier call has loaded. "VO_OnTime" becomes "VO_OnTime_1" on the first call and would
        // end in _2 on the second, so the tests compare by the beginning of the name.
        static int32 s_written = 0;
        const std::string package = "/Game/FeedbackNodeTests/" + std::string(name) + "_" + std::to_string(++s_written);
        return m_content.Write(package,
                               R"({"type": "Object", "class": "/Script/QAkAudioEngine.QVoiceLineUnique", "properties": {"m_duration": 1.0}})");
    }
    // Starts over: the quest open again, no feedback on it, the commentators empty.
    void Clear()
    {
        // Comes first, so that resetting the quest below finds no feedback node of the previous
        // case to run.
        m_quest->Connections.Empty();
        Item(0)->Reset(true);
        // The type sits on the shared graph node and not on the item, so resetting the item does
        // not undo what the backlog cases set.
        m_quest->m_type = EQQuestType::Default;
        Item(0)->m_amountCompleted = 0;
        Item(0)->m_contribution = FQQuestContributionSystem();
        // The frames run before the commentators and the trace are emptied. Whatever is still
        // under way from the previous case arrives now and is dropped with the rest, and does not
        // show up in the next case.
        TickFrames(3);
        for (int32 client : {0, 1}) Commentator(client)->ResetMemory();
        UQTestFeedbackRecorder::s_trace.Empty();
    }
    // A feedback node of the class on the quest's "Feedback" pin, a recorder behind each of its pins.
    template <typename T>
    T* Feed(std::initializer_list<const char*> pins)
    {
        // The node is not added to the definition's GraphNodes; the quest reaches it through the
        // connection alone. A second call adds a further node beside the first, so a test that
        // wants just the new one empties the quest's connections before.
        T* node = NewObject<T>(m_definition);
        QFN::Link(m_quest, "Feedback", node);
        // A pin left out of the list gets no recorder and leaves no trace when it runs. With an
        // empty list, as Voice passes it, nothing hangs behind the node.
        for (const char* pin : pins)
        {
            UQTestFeedbackRecorder* recorder = NewObject<UQTestFeedbackRecorder>(m_definition);
            recorder->m_pin = pin;
            QFN::Link(node, pin, recorder);
        }
        return node;
    }
    UQQuestNodeFeedbackItem* Voice(std::initializer_list<FQQuestNodeFeedbackItemEntry> entries)
    {
        UQQuestNodeFeedbackItem* node = Feed<UQQuestNodeFeedbackItem>({});
        // The order of the entries is kept, and it matters for the choice of the line: see the
        // cases with [5, 0] and with an empty first entry.
        node->m_voLines = entries;
        return node;
    }
    // Goes through the player's state component as a proposal event, not by setting the item's
    // state directly. Whether the proposal stays open or is pursued at once then follows from the
    // quest's type.
    void Propose(EQQuestProposalSystemEvent event) { ServerPlayer(0)->m_questStateComponent->ExecuteProposalEvent(*Item(0), event); }

    UQQuestCollection* m_collection = nullptr;
    UQQuestDefinition* m_definition = nullptr;
    // In the content test the world is built from another collection, so there changes to this
    // node, and thus Feed, Voice and Clear, do not touch the quest that Item() returns.
    UQQuestNodeItem* m_quest = nullptr;
    TArray<UQVoiceLine*> m_lines;  // thresholds 0, 3 and 5, in memory
    // Optional so that it can be created after the server has started and destroyed at a set point
    // in TearDown.
    std::optional<FScopedGameEngine> m_engine;
    FScopedTestContent m_content;  // the lines that must be loaded
};

// All cases share one running server. Clear puts back what the cases change, so a case that alters
// further state of the quest or its node needs that state reset there as well.
TEST_F(QQuestFeedbackNodesNetTest, TheFeedbackNodesAnswerTheQuestsChangesAndTheOwnerHearsTheChosenLine)
{
    Start();
    // Recorders hang on all the listed pins, not just on the expected ones, so a pin that runs by
    // mistake also lands in the trace and fails the exact comparison.
    const std::initializer_list<const char*> events = {"On Activated", "On InProcessed", "On Completed", "On Proposal", "On Proposal Accepted",
                                                       "On Proposal Ignored"};
    const std::initializer_list<const char*> contribution = {"No Contributor", "Best Contributor", "Tier: Gold", "Tier: Silver", "Tier: Bronze",
                                                             "Tier: None"};
    struct FCase
    {
        const char* what;
        // Returns void because gtest's ASSERT_ macros can be used only in functions that do.
        std::function<void()> run;  // wires the feedback and changes the quest of player 0
        TArray<FString> pins;       // the recorders the server ran, in order
        // Left empty, the case expects silence. A trailing * asks for a name that begins with the
        // text before it, for lines whose name carries WriteLine's number.
        FString owner = "";         // the line on the owner's commentator
    };
    const FCase cases[] = {
        {"a change that activates and completes",
         [&]
         {
             Feed<UQQuestNodeFeedbackEvents>(events);
             // Both calls report into the same tracker, so activation and completion belong to one
             // change, and that one change has to run two pins.
             FQQuestStateChangesTracker changes;
             Item(0)->SetActive(true, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
             ASSERT_TRUE(Item(0)->SetCompleted(true, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true));
         },
         {"On Activated", "On Completed"}},
        {"a script activates and puts in process",
         [&]
         {
             Feed<UQQuestNodeFeedbackEvents>(events);
             Item(0)->SetActive(true);
             Item(0)->SetInProcess(true);
         },
         {"On Activated", "On InProcessed"}},
        // an activation puts the quest in process: only a backlog quest stays a mere proposal
        {"the proposal of a backlog quest",
         [&]
         {
             // Must be set before the proposal. With the default type the same event gives "On
             // Proposal Accepted", as the next case shows.
             m_quest->m_type = EQQuestType::BacklogOnly;
             Feed<UQQuestNodeFeedbackEvents>(events);
             Propose(EQQuestProposalSystemEvent::Propose);
         },
         {"On Proposal"}},
        {"a proposal the player pursues at once", [&] { Feed<UQQuestNodeFeedbackEvents>(events); Propose(EQQuestProposalSystemEvent::Propose); },
         {"On Proposal Accepted"}},
        {"accepting a proposal of a quest put aside",
         [&]
         {
             Feed<UQQuestNodeFeedbackEvents>(events);
             Item(0)->SetActive(true);
             Item(0)->SetInProcess(false);
             // Accept is sent with no Propose before it, so "On Proposal" is not in the expected
             // trace.
             Propose(EQQuestProposalSystemEvent::Accept);
         },
         {"On Activated", "On InProcessed", "On Proposal Accepted"}},
        {"an ignored proposal",
         [&]
         {
             // The type keeps the first event a mere proposal, so that there is still something to
             // ignore when the second one comes.
             m_quest->m_type = EQQuestType::BacklogOnly;
             Feed<UQQuestNodeFeedbackEvents>(events);
             Propose(EQQuestProposalSystemEvent::Propose);
             Propose(EQQuestProposalSystemEvent::Ignore);
         },
         {"On Proposal", "On Proposal Ignored"}},
        {"a contribution quest of maximum 0",
         [&]
         {
             Feed<UQQuestNodeFeedbackContributionState>(contribution);
             // Only the type is set; the share and the maximum keep the values of the fresh
             // contribution made in Clear. The activation is merely the change that sets the
             // feedback going.
             Item(0)->m_contribution.m_type = EQQuestContributionSystemType::Explicit;
             Item(0)->SetActive(true);
         },
         {"No Contributor"}},
        {"the best contributor",
         [&]
         {
             Feed<UQQuestNodeFeedbackContributionState>(contribution);
             Item(0)->m_contribution.m_type = EQQuestContributionSystemType::Explicit;
             Item(0)->m_contribution.m_own = 5;
             Item(0)->m_contribution.m_maximum = 10;
             // Set before the tier, because SetTier is the change that runs the feedback and the
             // node reads the contribution at that moment. Gold is given as well, yet "Tier: Gold"
             // must not run: being the best goes before the tier.
             Item(0)->m_contribution.SetOwnerBestPerformer(true);
             Item(0)->SetTier(EQRewardTier::Gold);
         },
         {"Best Contributor"}},
        {"a share that is not the best: the tier",
         [&]
         {
             Feed<UQQuestNodeFeedbackContributionState>(contribution);
             Item(0)->m_contribution.m_type = EQQuestContributionSystemType::Explicit;
             Item(0)->m_contribution.m_own = 5;
             Item(0)->m_contribution.m_maximum = 10;
             // The same share of 5 out of 10 as in the case before, but without the best performer
             // mark, so the node falls through to the tier.
             Item(0)->SetTier(EQRewardTier::Silver);
         },
         {"Tier: Silver"}},
        {"no contribution: the tier",
         [&]
         {
             Feed<UQQuestNodeFeedbackContributionState>(contribution);
             Item(0)->SetTier(EQRewardTier::Bronze);
         },
         {"Tier: Bronze"}},
        {"thresholds 0, 3, 5 at three completions",
         [&]
         {
             Voice({QFN::Entry(0, PathOf(0)), QFN::Entry(3, PathOf(1)), QFN::Entry(5, PathOf(2))});
             // A threshold counts as reached when it is equalled: 3 completions reach 0 and 3 but
             // not 5, and the higher of the two reached gives the line.
             Item(0)->m_amountCompleted = 3;
             Item(0)->SetActive(true);
         },
         {},
         "VO_Threshold3"},
        {"thresholds 0, 3, 5 at seven completions",
         [&]
         {
             Voice({QFN::Entry(0, PathOf(0)), QFN::Entry(3, PathOf(1)), QFN::Entry(5, PathOf(2))});
             // All three thresholds are reached by 7, and the highest wins, not the first that
             // fits.
             Item(0)->m_amountCompleted = 7;
             Item(0)->SetActive(true);
         },
         {},
         "VO_Threshold5"},
        {"thresholds [5, 0] at one completion keep the first",
         [&]
         {
             // The first entry is where the choice starts, even if its threshold is not reached: 1
             // is below 5. The entry with 0 is reached but lower, so it does not take over.
             // Thresholds therefore select as one would expect when they are listed in rising
             // order.
             Voice({QFN::Entry(5, PathOf(2)), QFN::Entry(0, PathOf(0))});
             Item(0)->m_amountCompleted = 1;
             Item(0)->SetActive(true);
         },
         {},
         "VO_Threshold5"},
        {"an entry without a line is passed over",
         [&]
         {
             // Clear left the completions at 0, so threshold 3 is not reached. Its line is chosen
             // all the same, since the entry without a line does not count as the first.
             Voice({QFN::Entry(0, FStringAssetReference()), QFN::Entry(3, PathOf(1))});
             Item(0)->SetActive(true);
         },
         {},
         "VO_Threshold3"},
        {"a line loaded in time",
         [&]
         {
             const FString line = WriteLine("VO_OnTime");
             ASSERT_EQ(FStringAssetReference(line).ResolveObject(), nullptr) << "the line must be loaded, not found in memory";
             UQQuestNodeFeedbackItem* node = Voice({QFN::Entry(0, line)});
             Item(0)->SetActive(true);
             // The start time is -1 while the node has asked for no load, which the content test
             // checks for a line in memory. Zero or more thus shows that the load path was taken.
             EXPECT_GE(node->GetLoadStartTime(), 0.0f) << "a load was asked for";
             UQContentStreamer::FlushAllAsyncLoading();
         },
         {},
         "VO_OnTime_*"},
        {"a line loaded 6 s after it was asked for",
         [&]
         {
             const FString line = WriteLine("VO_Late");
             ASSERT_EQ(FStringAssetReference(line).ResolveObject(), nullptr) << "the line must be loaded, not found in memory";
             Voice({QFN::Entry(0, line)});
             // The request has to come before the clock is moved. The node then sees 6 s between
             // asking and answer; with the clock moved first, the wait would be 0 and the line
             // would be played.
             Item(0)->SetActive(true);
             // stands in for a slow disk: the world's clock moves on before the load answers
             ServerWorld()->TimeSeconds += 6.0f;
             UQContentStreamer::FlushAllAsyncLoading();
             // Without this check a load that failed would also leave the queue empty, and the
             // case would pass for the wrong reason.
             EXPECT_NE(FStringAssetReference(line).ResolveObject(), nullptr) << "it loaded, and was dropped";
         },
         {},
         ""},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Clear();
        c.run();
        // Gives the line, sent by the server, time to reach the owner's commentator before the
        // queues are read.
        TickFrames(3);
        EXPECT_EQ(UQTestFeedbackRecorder::s_trace, c.pins);
        // For "VO_OnTime_*" the star is cut off and the rest compared, so "VO_OnTime_1" fits.
        if (FString(c.owner).EndsWith("*"))
            EXPECT_TRUE(QueuedLine(0).StartsWith(FString(c.owner).LeftChop(1))) << *QueuedLine(0);
        else
            EXPECT_EQ(QueuedLine(0), c.owner);
        EXPECT_EQ(QueuedLine(1), "") << "the other player hears nothing";
    }
}

TEST_F(QQuestFeedbackNodesNetTest, ACompletionSpeaksToTheOwnerInTheLineOfHisClassFromTheQuestsContent)
{
    // the level's collection comes from content: "Feedback" -> events "On Completed" -> player class
    // -> a voice node per class; the speeder's second line is a file not in memory yet
    const FString contentLine = WriteLine("VO_Speeder");
    // The speeder's one completion reaches threshold 1 and so picks the file that must be loaded.
    // The berserker's list below has its second threshold at 2, so the same single completion
    // stays with the line for 0.
    const std::string speederLines = "[{\"m_minQuestCompletions\": 0, \"m_voiceLine\": \"" + std::string(*PathOf(0)) +
                                     "\"}, {\"m_minQuestCompletions\": 1, \"m_voiceLine\": \"" + std::string(*contentLine) +
                                     "\", \"m_playbackType\": \"QEFR_Pawn\"}]";
    const std::string berserkerLines = "[{\"m_minQuestCompletions\": 0, \"m_voiceLine\": \"" + std::string(*PathOf(0)) +
                                       "\"}, {\"m_minQuestCompletions\": 2, \"m_voiceLine\": \"" + std::string(*PathOf(2)) + "\"}]";
    // Connections name their target by the node's name within this file. On the events node only
    // "On Completed" is wired, so an activation ends there without a voice line.
    const FString definitionPath = m_content.Write("/Game/FeedbackNodeTests/QD_Feedback", R"({"type": "QuestDefinition", "nodes": [
        {"name": "Quest", "class": "/Script/RKGame.QQuestNodeItem", "properties": {"Id": "QI_Feedback"},
         "connections": [{"pin": "Feedback", "target": "Events", "targetPin": "In"}]},
        {"name": "Events", "class": "/Script/RKGame.QQuestNodeFeedbackEvents",
         "connections": [{"pin": "On Completed", "target": "Class", "targetPin": "In"}]},
        {"name": "Class", "class": "/Script/RKGame.QQuestNodeFeedbackPlayerClass",
         "connections": [{"pin": "Speeder", "target": "SpeederLine", "targetPin": "In"},
                         {"pin": "Berserker", "target": "BerserkerLine", "targetPin": "In"}]},
        {"name": "SpeederLine", "class": "/Script/RKGame.QQuestNodeFeedbackItem", "properties": {"m_voLines": )" + speederLines + R"(}},
        {"name": "BerserkerLine", "class": "/Script/RKGame.QQuestNodeFeedbackItem",
         "properties": {"m_voLines": )" + berserkerLines + R"(}}]})");
    // Refers to the definition by the path its file was written to, so the definition is written
    // first. Loading the collection then brings the definition with it.
    const FString collectionPath = m_content.Write("/Game/FeedbackNodeTests/QC_Feedback",
                                                   R"({"type": "Object", "class": "/Script/RKGame.QQuestCollection",
        "properties": {"m_QuestDefinitions": [")" + std::string(*definitionPath) + R"("]}})");
    UQQuestCollection* collection = LoadObject<UQQuestCollection>(nullptr, *collectionPath);
    ASSERT_NE(collection, nullptr);
    ASSERT_EQ(collection->m_QuestDefinitions.Num(), 1);
    collection->AddToRoot();
    // Takes the place of the hook from SetUp, and must do so before Start. The pointer is captured
    // by value, as it is a local of the test.
    m_setUpWorldSettings = [collection](AQWorldSettings& settings) { settings.m_levelQuestCollection = collection; };
    UQQuestNodeFeedbackItem* speeder = nullptr;
    UQQuestNodeFeedbackItem* berserker = nullptr;
    // The nodes were made by the loader, so the test finds them by their names in the file. It
    // needs them to check the loaded entries and to read later whether a load was asked for.
    for (UQQuestNode* node : collection->m_QuestDefinitions[0]->GraphNodes)
    {
        if (node && node->GetName() == "SpeederLine") speeder = Cast<UQQuestNodeFeedbackItem>(node);
        if (node && node->GetName() == "BerserkerLine") berserker = Cast<UQQuestNodeFeedbackItem>(node);
    }
    ASSERT_TRUE(speeder && berserker);
    ASSERT_EQ(speeder->m_voLines.Num(), 2);
    EXPECT_EQ(speeder->m_voLines[1].m_minQuestCompletions, 1);
    EXPECT_EQ(speeder->m_voLines[1].m_playbackType, QEFR_Pawn);
    EXPECT_EQ(speeder->m_voLines[1].m_voiceLine.ToString(), contentLine);
    // Checked after the collection is loaded: the entry refers to the line softly, so loading the
    // graph must not have pulled the line in.
    ASSERT_EQ(FStringAssetReference(contentLine).ResolveObject(), nullptr) << "the line must be loaded, not found in memory";

    Start();
    ASSERT_NE(ServerPawn(1), nullptr);
    // content gives player pawns their class component; the two players are of two classes
    const char* classes[] = {"Speeder", "Berserker"};
    for (int32 client : {0, 1})
    {
        UQPlayerCharacterClassComponent* classComponent = NewObject<UQPlayerCharacterClassComponent>(
            ServerPawn(client), UQPlayerCharacterClassComponent::StaticClass(), FName("CharacterClass"));
        classComponent->RegisterComponent();
        // Tied to the pawn by hand, and before the class is set. The next test shows that a pawn
        // without this component is answered with the pin "None".
        ServerPawn(client)->m_characterClassComponent = classComponent;
        ServerPawn(client)->SetPawnClass(FName(classes[client]));
    }

    Item(0)->SetActive(true);
    Item(1)->SetActive(true);
    TickFrames(3);
    EXPECT_EQ(QueuedLine(0), "") << "activation has no line";

    ASSERT_TRUE(Item(0)->SetCompleted(true));
    // Here the completion itself does the counting, unlike in the threshold cases, which write the
    // number. The line for threshold 1 shows that the feedback already sees the new count.
    EXPECT_EQ(Item(0)->m_amountCompleted, 1);
    EXPECT_GE(speeder->GetLoadStartTime(), 0.0f) << "the line is not in memory: it is loaded";
    UQContentStreamer::FlushAllAsyncLoading();
    TickFrames(3);
    EXPECT_TRUE(QueuedLine(0).StartsWith("VO_Speeder_")) << *QueuedLine(0) << ": the first completion reaches threshold 1";
    EXPECT_EQ(QueuedLine(1), "");
    EXPECT_TRUE(ServerPlayer(0)->m_commentatorComponent->GetPlaybackQueue().IsEmpty()) << "the server's copy of the player plays nothing";

    // Empties the first player's queue, so that the check below proves the second player's
    // completion sent nothing to him.
    Commentator(0)->ResetMemory();
    ASSERT_TRUE(Item(1)->SetCompleted(true));
    TickFrames(3);
    EXPECT_EQ(QueuedLine(1), "VO_Threshold0") << "one completion is short of threshold 2";
    EXPECT_EQ(berserker->GetLoadStartTime(), -1.0f) << "a line in memory plays at once";
    EXPECT_EQ(QueuedLine(0), "");
    collection->RemoveFromRoot();
}

TEST_F(QQuestFeedbackNodesNetTest, ThePlayerClassNodeRunsThePinOfThePawnsClass)
{
    Start();
    // the node is run directly with the server's context of player 0
    UQQuestNodeFeedbackPlayerClass* node = Feed<UQQuestNodeFeedbackPlayerClass>({"Berserker", "Speeder", "VuroRiz", "Support", "None"});
    FQQuestNodeFeedbackContext context;
    context.m_owner = ServerPlayer(0);
    context.m_item = Item(0);
    // Empties the trace before each run and returns a copy, so a result holds just the pins of
    // that one run.
    auto run = [&](const FQQuestNodeFeedbackContext& with)
    {
        UQTestFeedbackRecorder::s_trace.Empty();
        node->Execute(with);
        return UQTestFeedbackRecorder::s_trace;
    };
    // Has to come before the component is attached, since the test does not take it off again.
    EXPECT_EQ(run(context), TArray<FString>({"None"})) << "a pawn without a class component";

    UQPlayerCharacterClassComponent* classComponent =
        NewObject<UQPlayerCharacterClassComponent>(ServerPawn(0), UQPlayerCharacterClassComponent::StaticClass(), FName("CharacterClass"));
    classComponent->RegisterComponent();
    ServerPawn(0)->m_characterClassComponent = classComponent;
    // "Medic" has no pin of its own and ends in "None", like the pawn without a component above
    // and the context without a player below.
    const struct
    {
        const char* className;
        const char* pin;
    } cases[] = {{"Berserker", "Berserker"}, {"Speeder", "Speeder"}, {"VuroRiz", "VuroRiz"}, {"Support", "Support"}, {"Medic", "None"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.className);
        ServerPawn(0)->SetPawnClass(FName(c.className));
        EXPECT_EQ(run(context), TArray<FString>({c.pin}));
    }
    FQQuestNodeFeedbackContext nobody;
    EXPECT_EQ(run(nobody), TArray<FString>({"None"})) << "without a player";
}

TEST_F(QQuestFeedbackNodesNetTest, BadContentAndOddContextsCostALogLineNotTheServer)
{
    Start();
    // contexts no dispatch makes are handed to the nodes directly
    UQQuestNodeFeedbackEvents* events = Feed<UQQuestNodeFeedbackEvents>({"On Activated", "On Proposal Ignored"});
    FQQuestNodeFeedbackContext odd;
    odd.m_owner = ServerPlayer(0);
    odd.m_item = Item(0);
    // Set so that there would be a pin to run. The empty trace checked below then means that both
    // odd contexts were turned away, not that there was nothing to report.
    odd.m_activatedNow = true;
    odd.m_specialAction = 2;
    m_log.Clear();
    events->Execute(odd);
    EXPECT_TRUE(m_log.Contains("UQQuestNodeFeedbackEvents::Execute. Unsupported special action type."));
    // Back to a plain state change, so that the second run gets past the check of the special
    // action and reaches the one of the instigation type.
    odd.m_specialAction = FQQuestNodeFeedbackContext::StateChange;
    odd.m_changes.m_instigationType = EQQuestChangeInstigationType::ReplicationLoad;
    events->Execute(odd);
    EXPECT_TRUE(m_log.Contains("UQQuestNodeFeedbackEvents::Execute. Unknown instigation type."));
    EXPECT_TRUE(UQTestFeedbackRecorder::s_trace.IsEmpty());

    // a voice node run on the owning client's copy of a change: the server sends the line, the
    // client does not play it a second time
    UQQuestNodeFeedbackItem* voice = Voice({QFN::Entry(0, PathOf(0))});
    FQQuestNodeFeedbackContext clientCopy;
    // The owner is the client's controller, which has no authority; that is what marks this as the
    // client's run. The line is already in memory, so a pending load cannot be the reason for the
    // silence.
    clientCopy.m_owner = ClientPlayer(0);
    clientCopy.m_item = Item(0);
    clientCopy.m_changes.m_instigationType = EQQuestChangeInstigationType::Replication;
    clientCopy.m_activatedNow = true;
    voice->Execute(clientCopy);
    TickFrames(2);
    EXPECT_EQ(QueuedLine(0), "");

    // a feedback chain that leads back into itself is cut off with an Error
    m_quest->Connections.Empty();
    // The recorder on the same pin counts the rounds: each time the node runs the pin, one entry
    // is added to the trace.
    UQQuestNodeFeedbackEvents* loop = Feed<UQQuestNodeFeedbackEvents>({"On Activated"});
    QFN::Link(loop, "On Activated", loop);
    // With two links back, each round starts two more, so a depth of 10 would already mean 1,024
    // runs. The limit must therefore count the steps of the whole chain.
    QFN::Link(loop, "On Activated", loop);  // twice: a cut by depth alone would still take for ever
    UQTestFeedbackRecorder::s_trace.Empty();
    m_log.Clear();
    Item(0)->SetActive(true);
    EXPECT_TRUE(m_log.Contains("UQQuestNode::ExecuteFeedbackPin. Feedback chain stopped after"));
    EXPECT_LE(UQTestFeedbackRecorder::s_trace.Num(), UQQuestNode::MaxWalkSteps);
    // Cutting off the feedback must not undo or block the change of the quest that set it going.
    EXPECT_TRUE(Item(0)->IsActive());

    // a missing line is a content error: a Warning, nothing played
    m_quest->Connections.Empty();
    // The quest is still active from the loop above. It is opened again so that the next SetActive
    // is a change and runs the feedback.
    Item(0)->Reset(true);
    Voice({QFN::Entry(0, FStringAssetReference("/Game/FeedbackNodeTests/VO_Missing.VO_Missing"))});
    m_log.Clear();
    Item(0)->SetActive(true);
    // Brings the request for the missing file to its end, so that the Warning is in the log when
    // it is checked.
    UQContentStreamer::FlushAllAsyncLoading();
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("UQQuestNodeFeedbackItem. Feedback line /Game/FeedbackNodeTests/VO_Missing.VO_Missing could not be loaded"));
    EXPECT_EQ(QueuedLine(0), "");

    // the next feedback after a cut chain runs whole again
    m_quest->Connections.Empty();
    Item(0)->Reset(true);
    Feed<UQQuestNodeFeedbackEvents>({"On Activated"});
    UQTestFeedbackRecorder::s_trace.Empty();
    Item(0)->SetActive(true);
    // The step limit holds for one dispatch: had the count of the cut chain been carried over,
    // this short chain would be stopped as well.
    EXPECT_EQ(UQTestFeedbackRecorder::s_trace, TArray<FString>({"On Activated"}));
}
