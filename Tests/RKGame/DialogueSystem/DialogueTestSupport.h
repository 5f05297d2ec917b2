// What the dialogue tests share: graphs built in code on a loopback server with one player, whose
// server-side controller is the dialogue's player and a replicated test actor its partner, and two
// test nodes: one that records its evaluations, and a dialogue-sequence action that stands in for a
// sequence's playback (it waits until the test completes it).
#pragma once

#include "DialogueSystem/Nodes/QDialogueNodeActionDialogSequence.h"
#include "DialogueSystem/Nodes/QDialogueNodeSelectable.h"
#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QDialogueContext.h"
#include "DialogueSystem/QDialogueManager.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

// Counts its evaluations and returns m_result; finishes at once unless m_holdFinish.
class UQTestDialogueCountNode : public UQDialogueNodeSelectable
{
    DECLARE_CLASS(UQTestDialogueCountNode, UQDialogueNodeSelectable)
public:
    using Super::Super;
    bool Evaluate(const FQDialogueContext& context) override
    {
        ++m_evaluations;
        if (!m_holdFinish) Finish();
        return m_result;
    }
    int32 m_evaluations = 0;
    bool m_result = false;
    bool m_holdFinish = false;
};

// Counts the bubbleUp-true ends of the nodes it listens to.
class UQTestDialogueFinishListener : public UObject
{
    DECLARE_CLASS(UQTestDialogueFinishListener, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c) { c.Function("OnNodeFinished", &UQTestDialogueFinishListener::OnNodeFinished); }
    void Listen(UQDialogueNode* node) { node->OnFinished.AddUniqueDynamic(this, &UQTestDialogueFinishListener::OnNodeFinished); }
    void OnNodeFinished(UQDialogueNode* source, bool bubbleUp)
    {
        if (bubbleUp) ++m_finishes.FindOrAdd(source);
    }
    int32 Finishes(UQDialogueNode* node) const
    {
        const int32* found = m_finishes.Find(node);
        return found ? *found : 0;
    }
    TMap<UQDialogueNode*, int32> m_finishes;
};

// A dialogue-sequence action whose playback the test ends (Complete): it stands in for a sequence.
class UQTestDialogueSequenceAction : public UQDialogueNodeActionDialogSequence
{
    DECLARE_CLASS(UQTestDialogueSequenceAction, UQDialogueNodeActionDialogSequence)
public:
    using Super::Super;
    void Execute() override { ++m_executions; }
    void Complete()
    {
        EvaluateChildren(m_context);
        OnFinished.Broadcast(this, false);
    }
    int32 m_executions = 0;
};

class FDialogueGraphTest : public FOnePlayerNetTest
{
protected:
    void SetUp() override
    {
        FOnePlayerNetTest::SetUp();
        Join(false);
        m_partner = SpawnReplicated<ANetTestActor>();
        m_manager = UQDialogueManager::GetDialogueManager(m_server);
        ASSERT_NE(m_manager, nullptr);
        // past the start of the clock, so the restart guard applies from the first start
        AdvanceSeconds(1.0f);
    }
    void TearDown() override
    {
        AQPawn::s_aiIgnorePlayers = false;
        FOnePlayerNetTest::TearDown();
    }
    UQDialogue* MakeDialogue(UClass* cls = nullptr)
    {
        // one name per dialogue: a second object of a name would be the first one again
        const FName name = m_kept.IsEmpty() ? FName("DLG_Test") : FName(*FString::Printf("DLG_Test%d", m_kept.Num()));
        UQDialogue* dialogue = NewObject<UQDialogue>(GetTransientPackage(), cls ? cls : UQDialogue::StaticClass(), name);
        m_kept.Add(dialogue);
        dialogue->AddToRoot();
        return dialogue;
    }
    template <typename T>
    T* AddNode(UQDialogue* dialogue, const char* name)
    {
        T* node = NewObject<T>(dialogue, T::StaticClass(), FName(name));
        dialogue->AddGraphNode(node);
        return node;
    }
    static void Link(UQDialogueNode* from, UQDialogueNode* to, const char* pin = "Out")
    {
        FQDialogueNodeConnectionsEntry entry;
        entry.PinName = pin;
        entry.TargetPinName = "In";
        entry.Target = to;
        from->Connections.Add(entry);
    }
    FQDialogueContext Context(UQDialogue* dialogue) const
    {
        FQDialogueContext context;
        context.m_dialogue = dialogue;
        context.m_player = m_server;
        context.m_character1 = m_partner;
        return context;
    }
    UQTestDialogueFinishListener* MakeListener()
    {
        UQTestDialogueFinishListener* listener = NewObject<UQTestDialogueFinishListener>(GetTransientPackage());
        listener->AddToRoot();
        m_kept.Add(listener);
        return listener;
    }
    void CallManager(const char* function)
    {
        m_manager->ProcessEvent(m_manager->FindFunction(FName(function)), nullptr);
    }

    ANetTestActor* m_partner = nullptr;
    UQDialogueManager* m_manager = nullptr;
    TArray<UObject*> m_kept;

public:
    ~FDialogueGraphTest() override
    {
        for (UObject* object : m_kept) object->RemoveFromRoot();
    }
};
