// What the dialogue condition and action node tests share: the co-op loopback game with two players
// (player pawns with inventories, quest state components), a quest collection of four quests, and
// one dialogue asset the test builds its nodes in. Nodes are evaluated directly for a player, as the
// dialogue manager's walk evaluates them; leaves that record their evaluations stand for what a pin
// leads to.
#pragma once

#include "RKGame/DialogueSystem/DialogueTestSupport.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "DialogueSystem/Nodes/QDialogueNodeConditionable.h"
#include "Inventory/QInventoryItem.h"
#include "QuestSystem/QQuestItem.h"

#include <initializer_list>

class UQQuestCollection;

class UQTestDialogueKey : public UQInventoryItem
{
    DECLARE_CLASS(UQTestDialogueKey, UQInventoryItem)
public:
    using Super::Super;
};

class UQTestDialogueAsp : public UQInventoryItem
{
    DECLARE_CLASS(UQTestDialogueAsp, UQInventoryItem)
public:
    using Super::Super;
};

// A conditionable of a fixed value that counts how often it was read.
class UQTestDialogueConstant : public UQDialogueNodeConditionable
{
    DECLARE_CLASS(UQTestDialogueConstant, UQDialogueNodeConditionable)
public:
    using Super::Super;
    bool Evaluate(const FQDialogueContext& context) override
    {
        ++m_reads;
        return m_value;
    }
    bool m_value = false;
    int32 m_reads = 0;
};

class FDialogueNodeNetTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    template <typename T>
    T* Node(const char* name)
    {
        T* node = NewObject<T>(m_dialogue, T::StaticClass(), FName(name));
        m_dialogue->AddGraphNode(node);
        return node;
    }
    static void Link(UQDialogueNode* from, UQDialogueNode* to, const char* pin = "Out");
    // A recording leaf behind each pin of node, named by its pin.
    TMap<FString, UQTestDialogueCountNode*> Leaves(UQDialogueNode* node, std::initializer_list<const char*> pins);
    // The pins whose leaves one evaluation reached ("" for none, "A+B" for more), the leaves reset.
    static FString Reached(TMap<FString, UQTestDialogueCountNode*>& leaves);
    // The server's context for player client; the partner is character 1 when given.
    FQDialogueContext ServerContext(int32 client, AActor* partner = nullptr) const;
    FQDialogueContext ClientContext(int32 client) const;
    FQS_QuestItem* Quest(int32 client, const char* id) const;
    int32 Keys(int32 client) const;

    UQQuestCollection* m_collection = nullptr;
    UQDialogue* m_dialogue = nullptr;
    UQTestDialogueFinishListener* m_listener = nullptr;
};
