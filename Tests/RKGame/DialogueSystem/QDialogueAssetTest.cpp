// The dialogue graphs' content forms: a dialogue (and a chatter by its class) and a sequence with its
// nodes, properties and connections by name; a node of an unfit class, a second node of one name and
// a connection to an unknown node are each logged and left out.
#include "Core/Logging/LogCapture.h"
#include "DialogueSystem/Nodes/QDialogueNodeActionTriggerSentence.h"
#include "DialogueSystem/Nodes/QDialogueNodeSelect.h"
#include "DialogueSystem/Nodes/QDialogueSequenceNodeStatementStart.h"
#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QDialogueChatter.h"
#include "DialogueSystem/QDialogueSequence.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"

#include <gtest/gtest.h>

// Both assets mix sound entries with bad ones: the node and connection counts show what was
// dropped, and the warning counts show that a drop was reported and not silent.
TEST(QDialogueAssetTest, AGraphIsMadeFromItsNodesAndBadNodesAndLinksAreLoggedAndLeftOut)
{
    FScopedTestContent content;
    // Five nodes are listed and two remain, Start and the first Ask. The second Ask repeats a
    // name, Lane is a sequence's node in a plain dialogue, and the last class is abstract. Of
    // Start's two connections the one to Nobody goes, which leaves one.
    content.Write("/Game/DialogueTests/DLG_Odd", R"json({"type":"Dialogue","class":"/Script/RKGame.QDialogueChatter","nodes":[
        {"name":"Start","class":"/Script/RKGame.QDialogueNodeSelect","connections":[
            {"pin":"Out","target":"Ask","targetPin":"In"},{"pin":"Out","target":"Nobody","targetPin":"In"}]},
        {"name":"Ask","class":"/Script/RKGame.QDialogueNodeActionTriggerSentence","properties":{"Sentence":"Well?","NodePosition":"(X=5,Y=7)"}},
        {"name":"Ask","class":"/Script/RKGame.QDialogueNodeSelect"},
        {"name":"Lane","class":"/Script/RKGame.QDialogueSequenceNodeCharacterLane"},
        {"name":"Abstract","class":"/Script/RKGame.QDialogueNodeAction"}]})json");
    // Four nodes are listed and three remain, since a select node does not belong in a sequence.
    // No entry says which lane a statement is in: Hello at (10,10) with size (10,10) has only its
    // place within the 100 by 100 lane to tell.
    content.Write("/Game/DialogueTests/SEQ_Odd", R"json({"type":"DialogueSequence","nodes":[
        {"name":"Lane","class":"/Script/RKGame.QDialogueSequenceNodeCharacterLane","properties":{"Character":"QDSNCLT_Character2","NodeSize":"(X=100,Y=100)"}},
        {"name":"Hello","class":"/Script/RKGame.QDialogueSequenceNodeStatementStart","properties":{"NodePosition":"(X=10,Y=10)","NodeSize":"(X=10,Y=10)",
            "DefaultDialogueText":"Hello.","DefaultDialogueDuration":1.5,"Delay":0.5},
         "connections":[{"pin":"Out","target":"Bye","targetPin":"In"}]},
        {"name":"Bye","class":"/Script/RKGame.QDialogueSequenceNodeStatement","properties":{"NodePosition":"(X=30,Y=10)","NodeSize":"(X=10,Y=10)"}},
        {"name":"Start","class":"/Script/RKGame.QDialogueNodeSelect"}]})json");
    // The capture has to exist before the first load, because the warnings are logged while the
    // graph is being made.
    FLogCapture log;
    UQDialogue* dialogue = LoadObject<UQDialogue>(nullptr, "/Game/DialogueTests/DLG_Odd.DLG_Odd");
    ASSERT_NE(dialogue, nullptr);
    EXPECT_TRUE(dialogue->IsA<UQDialogueChatter>());
    ASSERT_EQ(dialogue->GetGraphNodes().Num(), 2);
    UQDialogueNodeSelect* start = dialogue->GetStartNode();
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->Connections.Num(), 1);
    // The cast also tells which Ask was kept: the first is a sentence node and the second a select
    // node, so a null here would mean the later one had won.
    const UQDialogueNodeActionTriggerSentence* ask = Cast<UQDialogueNodeActionTriggerSentence>(start->Connections[0].Target);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->Sentence, "Well?");
    EXPECT_EQ(ask->NodePosition, FVector2D(5.0f, 7.0f));
    EXPECT_EQ(ask->GetDialogue(), dialogue);
    // These counts are taken before the sequence is loaded, so its own dropped node cannot add to
    // them.
    EXPECT_EQ(log.Count("needs a name of its own", "LogQDialogue", ELogVerbosity::Warning), 1);
    EXPECT_EQ(log.Count("has no dialogue node class", "LogQDialogue", ELogVerbosity::Warning), 2) << "a sequence lane and an abstract class";
    EXPECT_EQ(log.Count("leads to an unknown node 'Nobody'", "LogQDialogue", ELogVerbosity::Warning), 1);

    UQDialogueSequence* sequence = LoadObject<UQDialogueSequence>(nullptr, "/Game/DialogueTests/SEQ_Odd.SEQ_Odd");
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->GetGraphNodes().Num(), 3);
    // The start statement is found by its class, as Hello is the second entry and is not named
    // Start.
    const UQDialogueSequenceNodeStatement* hello = sequence->GetStartStatement();
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->DefaultDialogueText, "Hello.");
    EXPECT_FLOAT_EQ(hello->DefaultDialogueDuration, 1.5f);
    EXPECT_FLOAT_EQ(hello->Delay, 0.5f);
    ASSERT_EQ(hello->Connections.Num(), 1);
    // Bye stands after Hello in the content, so connections have to be resolved by name once the
    // nodes exist.
    EXPECT_EQ(hello->Connections[0].Target->GetName(), "Bye");
    ASSERT_NE(sequence->FindLaneOfStatement(hello), nullptr);
    EXPECT_EQ(sequence->FindLaneOfStatement(hello)->Character, QDSNCLT_Character2);
    EXPECT_EQ(sequence->FindLaneOfStatement(hello)->GetLaneName(), "Character 2");
}
