/*
 * Tries the connected nodes in order inside a processing block of its own and stops at the first
 * that reports true.
 */
#include "DialogueSystem/Nodes/QDialogueNodeSelect.h"

#include "DialogueSystem/QDialogueContext.h"
#include "DialogueSystem/QDialogueManager.h"

IMPLEMENT_CLASS(UQDialogueNodeSelect, "/Script/RKGame", CLASS_None)

bool UQDialogueNodeSelect::Evaluate(const FQDialogueContext& context)
{
    m_pendingChildren = 0;
    UQDialogueManager* manager = FindManagerOrLog(context, "Unable to execute UQDialogueNodeSelect node");
    if (!manager) return false;
    // Pushed before any child runs, so that actions the children queue go into this block.
    manager->PushProcessingBlock();
    bool evaluatedAny = false;
    bool result = false;
    BeginEvaluatingChildren();
    for (int32 i = 0; i < Connections.Num() && !result; ++i)
    {
        UQDialogueNode* target = Connections[i].Target;
        if (!target) continue;
        evaluatedAny = true;
        result = EvaluateChild(target, context);
    }
    EndEvaluatingChildren();
    // With no connected target there is no child whose finishing could end this node.
    if (!evaluatedAny) Finish();
    return result;
}
