/*
 * Draws connections at random and evaluates their targets until one reports true or the draws run
 * out.
 */
#include "DialogueSystem/Nodes/QDialogueNodeRandom.h"

#include "Core/Math/UnrealMathUtility.h"

IMPLEMENT_CLASS(UQDialogueNodeRandom, "/Script/RKGame", CLASS_None)

bool UQDialogueNodeRandom::Evaluate(const FQDialogueContext& context)
{
    m_pendingChildren = 0;
    const int32 n = Connections.Num();
    if (n == 0)
    {
        Finish();
        return false;
    }
    TArray<UQDialogueNode*> distinctTargets;
    for (const FQDialogueNodeConnectionsEntry& entry : Connections)
    {
        if (entry.Target) distinctTargets.AddUnique(entry.Target);
    }
    TArray<UQDialogueNode*> evaluated;
    bool result = false;
    int32 attempts = 0;
    BeginEvaluatingChildren();
    // Two limits apply: attempts counts empty draws and new targets, and the second test stops
    // once no new target is left. With connections A, A, B the loop ends after A and B, at two
    // attempts of three.
    while (attempts < n && evaluated.Num() < distinctTargets.Num())
    {
        // Scales the random number to an index: with n = 4, 16384 gives 0.5 * 4 = 2. Min keeps the
        // index in range should the product reach n.
        const int32 index = FMath::Min(n - 1, static_cast<int32>(static_cast<float>(FMath::Rand()) / 32768.0f * static_cast<float>(n)));
        UQDialogueNode* target = Connections[index].Target;
        if (!target)
        {
            ++attempts;
            continue;
        }
        if (evaluated.Contains(target)) continue;
        ++attempts;
        evaluated.Add(target);
        if (EvaluateChild(target, context))
        {
            result = true;
            break;
        }
    }
    EndEvaluatingChildren();
    if (evaluated.IsEmpty()) Finish();
    return result;
}
