/*
 * Runs all connected children in order, without stopping at a success.
 */
#include "DialogueSystem/Nodes/QDialogueNodeSequence.h"

IMPLEMENT_CLASS(UQDialogueNodeSequence, "/Script/RKGame", CLASS_None)

bool UQDialogueNodeSequence::Evaluate(const FQDialogueContext& context)
{
    bool result = false;
    bool evaluatedAny = false;
    BeginEvaluatingChildren();
    for (int32 i = 0; i < Connections.Num(); ++i)
    {
        UQDialogueNode* target = Connections[i].Target;
        if (!target) continue;
        evaluatedAny = true;
        // EvaluateChild stands left of the || on purpose: the other way round, a true result would
        // short-circuit and skip the remaining children.
        result = EvaluateChild(target, context) || result;
    }
    EndEvaluatingChildren();
    if (!evaluatedAny) Finish();
    return result;
}
