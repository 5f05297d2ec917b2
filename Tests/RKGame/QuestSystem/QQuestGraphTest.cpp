// The quest collection and its node graphs: the sample map's collection read from content (main
// quests, sub-quests and prerequisites by pin names in any case, a quest's timer through an
// "OnFinished" chain, bubble names, the quest details table), and the walk of a pin (depth-first, in
// connection order, stopped with an error on a loop no node ends).
#include "Core/Logging/LogCapture.h"
#include "TestUtilities/ContentTestFixture.h"
#include "QuestSystem/Nodes/QQuestNodeAction.h"
#include "QuestSystem/Nodes/QQuestNodeActionTimer.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestDefinition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

// An action that notes its name and goes on with "OnFinished".
class UQTestQuestWalkAction : public UQQuestNodeAction
{
    DECLARE_CLASS(UQTestQuestWalkAction, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    // The name is noted before the base class goes on to "OnFinished", so the trace lists an
    // action ahead of those it leads to. Noting it after the call would turn the order round.
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override
    {
        s_trace.Add(GetName());
        Super::Execute(questOwner, instigator);
    }
    // One trace is shared by all instances and outlives a test, so each walk that is checked needs
    // a Reset before it, or names from an earlier walk would still be in front.
    static TArray<FString> s_trace;
};
IMPLEMENT_CLASS(UQTestQuestWalkAction, "/Script/RKGameTests", CLASS_None)
TArray<FString> UQTestQuestWalkAction::s_trace;

namespace
{
// Callers assert the result before they use it, since the collection comes from content and a
// failed load gives null.
UQQuestCollection* LoadSampleCollection()
{
    return LoadObject<UQQuestCollection>(nullptr, "/Game/Quests/QC_Sample.QC_Sample");
}

// The outer decides which quest definition a node belongs to: GetQuestDefinition finds it for a
// node made inside one, and gives null for a node made in the transient package. Nothing here adds
// the node to the definition's GraphNodes; the walks below need only the connections made by Link.
template <typename TNode>
TNode* MakeNode(UObject* outer, const char* name)
{
    return NewObject<TNode>(outer, TNode::StaticClass(), FName(name));
}

// Each call appends one entry, so the order of the Link calls is the connection order that the
// walk follows. The target may be null, and linking the same pair twice gives two entries.
void Link(UQQuestNode* from, const char* pin, UQQuestNode* to)
{
    FQQuestNodeConnectionsEntry entry;
    entry.PinName = pin;
    entry.TargetPinName = "In";
    entry.Target = to;
    from->Connections.Add(entry);
}

// The ids keep the order of the nodes, so comparing the result also checks the order of a query.
// The nodes must not be null.
TArray<FString> IdsOf(const TArray<UQQuestNodeItem*>& nodes)
{
    TArray<FString> ids;
    for (const UQQuestNodeItem* node : nodes) ids.Add(node->Id.ToString());
    return ids;
}
}  // namespace

TEST(QQuestGraphTest, TheSampleCollectionAnswersItsStructuralQueries)
{
    UQQuestCollection* collection = LoadSampleCollection();
    ASSERT_NE(collection, nullptr);
    ASSERT_EQ(collection->m_QuestDefinitions.Num(), 4);

    // main quests: only a node without sub quests that its own definition lists as one is not
    struct FMainCase
    {
        const char* id;
        bool main;
    };
    // The old town pair shows both sides: the patrol stays a main quest, while the checkpoint
    // counts as a sub-quest.
    const FMainCase mains[] = {{"QI_FindTheRadio", true}, {"QI_Radio_SearchShed", false}, {"QI_Radio_CallForHelp", false},
                               {"QI_OldTown_Patrol", true}, {"QI_OldTown_Checkpoint", false}, {"QI_LightTheBeacon", true}};
    for (const FMainCase& c : mains)
    {
        const UQQuestNodeItem* node = collection->FindQuestItemNode(FName(c.id));
        // This must stop the test rather than just note a failure, because the node is
        // dereferenced next.
        ASSERT_NE(node, nullptr) << c.id;
        EXPECT_EQ(node->IsMainQuest(), c.main) << c.id;
    }
    EXPECT_EQ(collection->FindQuestItemNode(FName("QI_NobodysQuest")), nullptr);

    // The loop above has already asserted that this id resolves, so the node is used without a
    // second null check.
    UQQuestNodeItem* radio = collection->FindQuestItemNode(FName("QI_FindTheRadio"));
    TArray<UQQuestNodeItem*> subs;
    radio->GetSubQuests(subs);
    // the content writes one of the three pins "sub quests"
    EXPECT_EQ(IdsOf(subs), TArray<FString>({"QI_Radio_SearchShed", "QI_Radio_ClimbTower", "QI_Radio_CallForHelp"}));
    struct FPinCase
    {
        const char* pin;
        bool linked;
    };
    // Pin names match in any case but only as a whole: "SUB QUESTS" is found, while "Sub Quest",
    // one letter short, is not. "Depends On" is false because this quest has no prerequisites,
    // which agrees with HasDependencies further down.
    const FPinCase pins[] = {{"SUB QUESTS", true}, {"onactivation", true}, {"Depends On", false}, {"Sub Quest", false}};
    for (const FPinCase& c : pins) EXPECT_EQ(radio->HasLinkedNodes(c.pin), c.linked) << c.pin;
    const UQQuestNodeItem* callForHelp = collection->FindQuestItemNode(FName("QI_Radio_CallForHelp"));
    TArray<UQQuestNodeItem*> dependencies;
    callForHelp->GetDependencies(dependencies);
    EXPECT_EQ(IdsOf(dependencies), TArray<FString>({"QI_Radio_ClimbTower"}));
    EXPECT_TRUE(callForHelp->HasDependencies());
    EXPECT_FALSE(radio->HasDependencies());

    // the quest's shared timer stands behind an unassigned one, on its "OnFinished" chain
    float seconds = 0.0f;
    // The search starts from the quest and reports the length through the second argument, here
    // two minutes.
    EXPECT_TRUE(radio->FindQuestTimer(EQQuestNodeTimerType::Shared, seconds));
    EXPECT_FLOAT_EQ(seconds, 120.0f);
    EXPECT_FALSE(radio->FindQuestTimer(EQQuestNodeTimerType::PerPlayer, seconds)) << "the per-player timer is not the quest's own";

    // bubble names from the package names
    EXPECT_EQ(radio->GetQuestDefinition()->m_bubbleName, FName("Find The Radio"));
    EXPECT_EQ(collection->FindQuestItemNode(FName("QI_OldTown_Patrol"))->GetQuestDefinition()->m_bubbleName, FName("MapLocations: Old Town"));
}

TEST(QQuestGraphTest, BubbleNamesComeFromThePackageUnlessOneIsSet)
{
    struct FCase
    {
        const char* package;
        const char* bubble;
    };
    // The name is taken from what follows the last slash, or from the whole text if there is none.
    // A leading "QD_" is dropped, a leading "MD_" becomes "MapLocations: ", both in any case, and
    // underscores turn into spaces. So "/Game/Maps/MD_Old_Town" gives "Old_Town", then
    // "MapLocations: Old Town".
    const FCase cases[] = {{"/Game/Quests/QD_Find_The_Radio", "Find The Radio"}, {"/Game/Maps/MD_Old_Town", "MapLocations: Old Town"},
                           {"/Game/Quests/qd_Bridge", "Bridge"},             {"Side_Quests", "Side Quests"},
                           {"/Game/Quests/md_pier", "MapLocations: pier"}};
    for (const FCase& c : cases) EXPECT_EQ(UQQuestDefinition::DeriveBubbleName(c.package), FName(c.bubble)) << c.package;

    // Each definition gets a package of its own, since the bubble name is derived from the package
    // name.
    UQQuestDefinition* named = NewObject<UQQuestDefinition>(CreatePackage(nullptr, "/Game/Tests/Quests/QD_Named"), UQQuestDefinition::StaticClass(),
                                                            FName("QD_Named"));
    named->m_bubbleName = FName("Kept");
    // PostLoad is called by hand because an object made with NewObject does not go through
    // loading. It fills in the bubble name only where none is set.
    named->PostLoad();
    EXPECT_EQ(named->m_bubbleName, FName("Kept"));
    UQQuestDefinition* derived = NewObject<UQQuestDefinition>(CreatePackage(nullptr, "/Game/Tests/Quests/QD_Lost_And_Found"),
                                                              UQQuestDefinition::StaticClass(), FName("QD_Lost_And_Found"));
    derived->PostLoad();
    EXPECT_EQ(derived->m_bubbleName, FName("Lost And Found"));
}

TEST(QQuestGraphTest, TheQuestDetailsTableHasItsHeaderRowsAndGroupScope)
{
    UQQuestCollection* collection = LoadSampleCollection();
    ASSERT_NE(collection, nullptr);
    // The text is filled beforehand to show that a call without a collection fails and leaves the
    // output as it was.
    FString table = "stale";
    EXPECT_FALSE(UQQuestCollection::GenerateQuestDetailsCsv(nullptr, false, false, table));
    EXPECT_EQ(table, FString("stale"));
    ASSERT_TRUE(UQQuestCollection::GenerateQuestDetailsCsv(collection, false, false, table));
    EXPECT_TRUE(table.StartsWith("Id;ShortDescription;Details;Scope;Category;Difficulty;Type;RewardPackageId\r\n", ESearchCase::CaseSensitive));
    // The line breaks at both ends make each entry match a whole row, not a part of one. They also
    // hold for the first row, which follows the header's own line break. A quest without a reward
    // shows "None", and a group quest adds its group name to the scope.
    const char* rows[] = {
        "\r\nQI_FindTheRadio;Find the radio;Someone in town kept a working radio.;Player;4;2;0;RP_Radio\r\n",
        "\r\nQI_Radio_CallForHelp;Call for help;Once the antenna stands; call.;Player;5;0;0;None\r\n",
        "\r\nQI_OldTown_Patrol;Patrol old town;Walk the streets; three rounds.;Team;1;0;0;None\r\n",
        "\r\nQI_LightTheBeacon;Light the beacon;Everyone sees the fire.;All;8;3;0;RP_Beacon\r\n",
        "\r\nQI_HarborWatch;Keep the harbor watch;Your group holds the pier.;Group  (group_harbor);1;0;0;None\r\n",
        "\r\nQI_ReadTheDiary;Read the diary;Only for you.;Player;0;0;1;None\r\n",
    };
    for (const char* row : rows) EXPECT_TRUE(table.Contains(row, ESearchCase::CaseSensitive)) << row;

    FString appended;
    ASSERT_TRUE(UQQuestCollection::GenerateQuestDetailsCsv(collection, true, true, appended));
    EXPECT_TRUE(appended.StartsWith("QI_FindTheRadio;", ESearchCase::CaseSensitive)) << "no header when appending";

    // Python's csv reader, which we did not write, reads the table with ";" as the delimiter: eight
    // fields a row; a ";" inside a text is not escaped, so that row has one field more
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "dav_quest_details.csv";
    {
        // Binary mode keeps the "\r\n" line ends as they were generated. The inner scope closes
        // the stream, so the table is fully written before Python opens the file.
        std::ofstream out(file, std::ios::binary);
        out << *table;
    }
    // The script prints the number of rows, the last header field and the distinct row lengths.
    // "Once the antenna stands; call." splits in two, so its row has nine fields and the lengths
    // come out as [8, 9].
    const std::string command = "python3 -c \"import csv,sys; rows=list(csv.reader(open(sys.argv[1], newline=''), delimiter=';')); "
                                "print(len(rows), rows[0][7], sorted(set(len(r) for r in rows)))\" " +
                                file.string();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    // One byte less than the buffer is read, and the buffer starts zeroed, so the text always ends
    // in a null character.
    const size_t read = fread(buffer, 1, sizeof(buffer) - 1, pipe);
    // pclose waits for Python to end and returns its exit status, which is not zero if the
    // interpreter is missing or the script fails. The file is removed before that status is
    // asserted, so a failing script does not leave it behind.
    const int status = pclose(pipe);
    std::filesystem::remove(file);
    ASSERT_EQ(status, 0);
    TArray<UQQuestNodeItem*> nodes;
    int32 quests = 0;
    for (const UQQuestDefinition* definition : collection->m_QuestDefinitions)
    {
        // The same array is passed for each definition and its size added each time, so the sum
        // relies on the call replacing the old contents instead of appending to them.
        definition->GetQuestItemNodes(nodes);
        quests += nodes.Num();
    }
    // The extra row is the header.
    EXPECT_EQ(FString(std::string(buffer, read).c_str()), FString::Printf("%d RewardPackageId [8, 9]\n", quests + 1));
}

TEST(QQuestGraphTest, APinRunsItsActionsDepthFirstInConnectionOrderAnyCase)
{
    UQQuestDefinition* definition = NewObject<UQQuestDefinition>(GetTransientPackage(), UQQuestDefinition::StaticClass(), FName("QD_WalkOrder"));
    UQQuestNodeItem* quest = MakeNode<UQQuestNodeItem>(definition, "Quest");
    quest->Id = FName("QI_Walk");
    UQTestQuestWalkAction* a = MakeNode<UQTestQuestWalkAction>(definition, "A");
    UQTestQuestWalkAction* a1 = MakeNode<UQTestQuestWalkAction>(definition, "A1");
    UQTestQuestWalkAction* b = MakeNode<UQTestQuestWalkAction>(definition, "B");
    UQQuestNodeItem* notAnAction = MakeNode<UQQuestNodeItem>(definition, "NotAnAction");
    Link(quest, "OnActivation", a);
    Link(quest, "OnActivation", nullptr);      // no target: skipped
    Link(quest, "ONACTIVATION", notAnAction);  // no action: skipped
    Link(quest, "onactivation", b);
    Link(a, "onfinished", a1);
    // This link hangs on another pin. If activation followed it too, "B" would appear twice in the
    // trace.
    Link(quest, "OnCompletion", b);

    UQTestQuestWalkAction::s_trace.Reset();
    quest->TriggerOnActivation(nullptr);
    // A1 comes before B because the walk finishes all that follows A before it takes the quest's
    // next connection.
    EXPECT_EQ(UQTestQuestWalkAction::s_trace, TArray<FString>({"A", "A1", "B"}));
    EXPECT_FALSE(UQQuestNode::WasLastWalkStopped());
    EXPECT_EQ(quest->GetQuestDefinition(), definition);
    EXPECT_EQ(MakeNode<UQQuestNodeItem>(GetTransientPackage(), "Loose")->GetQuestDefinition(), nullptr);
}

TEST(QQuestGraphTest, ALoopNoNodeEndsIsStoppedWithAnErrorNamingTheQuest)
{
    UQQuestDefinition* definition = NewObject<UQQuestDefinition>(GetTransientPackage(), UQQuestDefinition::StaticClass(), FName("QD_Loops"));
    UQQuestNodeItem* quest = MakeNode<UQQuestNodeItem>(definition, "Quest");
    quest->Id = FName("QI_Ring");
    UQTestQuestWalkAction* a = MakeNode<UQTestQuestWalkAction>(definition, "RingA");
    UQTestQuestWalkAction* b = MakeNode<UQTestQuestWalkAction>(definition, "RingB");
    UQQuestNodeActionTimer* timer = MakeNode<UQQuestNodeActionTimer>(definition, "RingTimer");
    // Only a timer assigned to the quest is found by FindQuestTimer. Its type is left at the
    // default, which the search below expects to be per player.
    timer->m_assignToQuest = true;
    timer->m_time = 5.0f;
    Link(quest, "OnActivation", a);
    Link(a, "OnFinished", b);
    Link(b, "OnFinished", a);
    // The timer is linked after the way back to RingA, so a walk in connection order enters the
    // ring before it gets to the timer.
    Link(b, "OnFinished", timer);

    // the chain: each action once, in walk order, though the connections close a ring
    TArray<UQQuestNodeAction*> chain;
    // The starting action is not part of its own chain, even though the ring leads back to it,
    // which leaves RingB and the timer.
    a->CollectFinishedChain(chain);
    ASSERT_EQ(chain.Num(), 2);
    EXPECT_EQ(chain[0], b);
    EXPECT_EQ(chain[1], timer);
    float seconds = 0.0f;
    // The search has to pass through the same ring, from RingA to RingB to the timer, and must
    // still come to an end.
    EXPECT_TRUE(quest->FindQuestTimer(EQQuestNodeTimerType::PerPlayer, seconds));
    EXPECT_FLOAT_EQ(seconds, 5.0f);

    // The capture has to exist before the walk starts, or the error would be logged unseen.
    FLogCapture log;
    UQTestQuestWalkAction::s_trace.Reset();
    quest->TriggerOnActivation(nullptr);
    EXPECT_TRUE(UQQuestNode::WasLastWalkStopped());
    EXPECT_TRUE(log.Contains("the graph has a loop that no branching node ends. Quest=QI_Ring", "LogQQuest", ELogVerbosity::Error));
    ASSERT_FALSE(UQTestQuestWalkAction::s_trace.IsEmpty());
    EXPECT_EQ(UQTestQuestWalkAction::s_trace[0], FString("RingA"));
    EXPECT_EQ(UQTestQuestWalkAction::s_trace[1], FString("RingB"));
    // Going round the ring adds one name for each level of depth, so the depth bound also limits
    // the length of the trace.
    EXPECT_LE(UQTestQuestWalkAction::s_trace.Num(), UQQuestNode::MaxWalkDepth + 1);

    // a loop that doubles at every step ends by the step bound, long before it would
    Link(a, "OnFinished", a);
    // RingA now leads to both RingB and itself, so the paths multiply with depth and the depth
    // bound alone would still allow a huge number of steps.
    UQTestQuestWalkAction::s_trace.Reset();
    quest->TriggerOnActivation(nullptr);
    EXPECT_TRUE(UQQuestNode::WasLastWalkStopped());
    EXPECT_LE(UQTestQuestWalkAction::s_trace.Num(), UQQuestNode::MaxWalkSteps);

    // the next walk starts afresh
    UQTestQuestWalkAction::s_trace.Reset();
    // This quest has no link into the ring, so its walk ends by itself and must clear the stopped
    // flag that the last walk left set.
    UQQuestNodeItem* other = MakeNode<UQQuestNodeItem>(definition, "Other");
    UQTestQuestWalkAction* single = MakeNode<UQTestQuestWalkAction>(definition, "Single");
    Link(other, "OnActivation", single);
    other->TriggerOnActivation(nullptr);
    EXPECT_EQ(UQTestQuestWalkAction::s_trace, TArray<FString>({"Single"}));
    EXPECT_FALSE(UQQuestNode::WasLastWalkStopped());
}

class QQuestDefinitionContentTest : public FContentTestFixture
{
};

TEST_F(QQuestDefinitionContentTest, NodesOfNoQuestClassAndLinksToNoNodeAreLoggedAndSkipped)
{
    // Of the six entries only Bridge and the first Planks become nodes. The others have a class
    // that cannot serve as a node, a name already taken, or no name at all. Bridge links to Planks
    // before Planks is listed, so links can be resolved only once the nodes exist.
    WriteAsset("/Game/Quests/QD_Broken_Bridge", R"({"type": "QuestDefinition", "nodes": [
        {"name": "Bridge", "class": "/Script/RKGame.QQuestNodeItem", "properties": {"Id": "QI_Bridge"},
         "connections": [{"pin": "Sub Quests", "target": "Planks"}, {"pin": "Sub Quests", "target": "Nowhere"}]},
        {"name": "Planks", "class": "/Script/RKGame.QQuestNodeItem", "properties": {"Id": "QI_Planks"}},
        {"name": "Abstract", "class": "/Script/RKGame.QQuestNodeAction"},
        {"name": "NotANode", "class": "/Script/RKGame.QQuestCollection"},
        {"name": "Planks", "class": "/Script/RKGame.QQuestNodeComment"},
        {"class": "/Script/RKGame.QQuestNodeComment"}
    ]})");
    FLogCapture log;
    UQQuestDefinition* definition = LoadObject<UQQuestDefinition>(nullptr, "/Game/Quests/QD_Broken_Bridge.QD_Broken_Bridge");
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->GraphNodes.Num(), 2);
    EXPECT_EQ(definition->m_bubbleName, FName("Broken Bridge"));
    const UQQuestNodeItem* bridge = definition->FindQuestItemNode(FName("QI_Bridge"));
    ASSERT_NE(bridge, nullptr);
    TArray<UQQuestNodeItem*> subs;
    bridge->GetSubQuests(subs);
    // The link to "Nowhere" is dropped alone; the valid link on the same pin stays.
    EXPECT_EQ(IdsOf(subs), TArray<FString>({"QI_Planks"}));
    // The entry without a name has no text of its own here; that it is skipped shows in the node
    // count above.
    const char* warnings[] = {"quest node 'Abstract' has no quest node class", "quest node 'NotANode' has no quest node class",
                              "quest node of class '/Script/RKGame.QQuestNodeComment' needs a name of its own ('Planks')",
                              "connection 'Sub Quests' of quest node 'Bridge' leads to an unknown node 'Nowhere'"};
    for (const char* warning : warnings) EXPECT_TRUE(log.Contains(warning, "LogQQuest", ELogVerbosity::Warning)) << warning;
}
