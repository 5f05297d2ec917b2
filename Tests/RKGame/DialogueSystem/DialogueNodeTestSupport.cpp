/*
 * Sets up what the dialogue node tests share: a quest collection with four item nodes, world
 * settings that refer to it, a dialogue and a listener. A test hangs counting nodes on the output
 * pins of the node it examines, evaluates that node with a server or client context, and then asks
 * which pins were followed. The shared objects are rooted in SetUp and released in TearDown.
 */
#include "RKGame/DialogueSystem/DialogueNodeTestSupport.h"

#include "CoreGame/QWorldSettings.h"
#include "Inventory/QInventory.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestDefinition.h"

IMPLEMENT_CLASS(UQTestDialogueKey, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestDialogueAsp, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestDialogueConstant, "/Script/RKGameTests", CLASS_None)

void FDialogueNodeNetTest::SetUp()
{
    FPawnDamageNetTest::SetUp();
    m_collection = NewObject<UQQuestCollection>(GetTransientPackage(), "QC_DialogueNodes");
    // Rooted so that garbage collection cannot take it while the test runs; TearDown must undo
    // this for each object rooted here.
    m_collection->AddToRoot();
    UQQuestDefinition* definition = NewObject<UQQuestDefinition>(m_collection);
    m_collection->m_QuestDefinitions.Add(definition);
    // These four ids are the ones Quest() can be asked for; a test that needs another item has to
    // add its node here.
    for (const char* id : {"QI_Open", "QI_Running", "QI_Done", "QI_Closed"})
    {
        UQQuestNodeItem* item = NewObject<UQQuestNodeItem>(definition, UQQuestNodeItem::StaticClass());
        item->Id = FName(id);
        definition->GraphNodes.Add(item);
    }
    // Only stored here, to be called later. It captures this and reads m_collection at the time of
    // the call, so the fixture has to be alive by then.
    m_setUpWorldSettings = [this](AQWorldSettings& settings)
    {
        settings.m_levelQuestCollection = m_collection;
        settings.m_moneyInventoryBlueprintPtr = UQTestDialogueAsp::StaticClass();
    };
    // one name per test: an object of a name still in memory would be that object again
    static int32 s_dialogues = 0;
    m_dialogue = NewObject<UQDialogue>(GetTransientPackage(), UQDialogue::StaticClass(), FName(*FString::Printf("DLG_Nodes%d", s_dialogues++)));
    m_dialogue->AddToRoot();
    m_listener = NewObject<UQTestDialogueFinishListener>(GetTransientPackage());
    m_listener->AddToRoot();
}

void FDialogueNodeNetTest::TearDown()
{
    // The flag is static and would carry over into the next test if one had switched it on.
    AQPawn::s_aiIgnorePlayers = false;
    // Runs before the roots are dropped, so the quest collection and the dialogue outlast the base
    // fixture's own teardown.
    FPawnDamageNetTest::TearDown();
    m_listener->RemoveFromRoot();
    m_dialogue->RemoveFromRoot();
    m_collection->RemoveFromRoot();
}

void FDialogueNodeNetTest::Link(UQDialogueNode* from, UQDialogueNode* to, const char* pin)
{
    // The connection is recorded on the source node alone; the target is not told about it.
    FQDialogueNodeConnectionsEntry entry;
    entry.PinName = pin;
    entry.TargetPinName = "In";
    entry.Target = to;
    from->Connections.Add(entry);
}

TMap<FString, UQTestDialogueCountNode*> FDialogueNodeNetTest::Leaves(UQDialogueNode* node, std::initializer_list<const char*> pins)
{
    TMap<FString, UQTestDialogueCountNode*> leaves;
    for (const char* pin : pins)
    {
        // One separate leaf per pin, so a raised counter identifies the pin that was followed.
        UQTestDialogueCountNode* leaf = NewObject<UQTestDialogueCountNode>(m_dialogue);
        Link(node, leaf, pin);
        leaves.Add(FString(pin), leaf);
    }
    return leaves;
}

// Names the pins whose leaf was evaluated, joined with "+" in map order: if the leaves of "A" and
// "B" both ran, the result is "A+B". A leaf that ran several times is named once, and an empty
// string means that none ran.
FString FDialogueNodeNetTest::Reached(TMap<FString, UQTestDialogueCountNode*>& leaves)
{
    FString reached;
    for (auto& entry : leaves)
    {
        if (entry.Value->m_evaluations == 0) continue;
        if (!reached.IsEmpty()) reached += "+";
        reached += entry.Key;
        // Resetting the counter makes the next call report only what was reached since this one,
        // so a test can evaluate the node repeatedly with the same leaves.
        entry.Value->m_evaluations = 0;
    }
    return reached;
}

FQDialogueContext FDialogueNodeNetTest::ServerContext(int32 client, AActor* partner) const
{
    FQDialogueContext context;
    context.m_dialogue = m_dialogue;
    context.m_player = ServerPlayer(client);
    context.m_character1 = partner;
    return context;
}

FQDialogueContext FDialogueNodeNetTest::ClientContext(int32 client) const
{
    // Uses the client's own controller and sets no partner, unlike the server context.
    FQDialogueContext context;
    context.m_dialogue = m_dialogue;
    context.m_player = ClientController(client);
    return context;
}

FQS_QuestItem* FDialogueNodeNetTest::Quest(int32 client, const char* id) const
{
    return UQQuestStateComponent::GetQuestItem(ServerPlayer(client), FName(id));
}

int32 FDialogueNodeNetTest::Keys(int32 client) const
{
    // The number of keys is the item's count, not the number of inventory entries; a pawn without
    // the item has 0.
    const UQInventoryItem* item = ServerPawn(client)->GetInventory()->GetInventoryItemByClass(UQTestDialogueKey::StaticClass());
    return item ? item->m_itemCount : 0;
}
