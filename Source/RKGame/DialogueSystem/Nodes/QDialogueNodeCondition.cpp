/*
 * Decides a branch and runs it. Evaluate takes the operands on "Condition" until one is true, then
 * ContinueOn passes the chosen pin name to EvaluateOutputPin, which evaluates the targets as
 * counted children. Where a target was evaluated, the end of the node is left to that counting;
 * where none was, ContinueOn finishes the node itself.
 */
#include "DialogueSystem/Nodes/QDialogueNodeCondition.h"

#include "DialogueSystem/Nodes/QDialogueNodeConditionable.h"
#include "DialogueSystem/QDialogueContext.h"

IMPLEMENT_CLASS(UQDialogueNodeCondition, "/Script/RKGame", CLASS_None)

bool UQDialogueNodeCondition::Evaluate(const FQDialogueContext& context)
{
    TArray<UQDialogueNode*> conditions;
    GetConnectedNodes("Condition", conditions);
    bool holds = false;
    for (UQDialogueNode* condition : conditions)
    {
        // an expression stopped for a loop in its content reads false as a whole
        const bool value = QDialogueNodeReading::EvaluateOperand(*this, *condition, context);
        // Tested before value, because a Not above the stopped operand turns its false into true.
        // The loop must also end here: the next operand would start a new walk and clear the flag.
        if (QDialogueNodeReading::WasOperandWalkStopped()) break;
        if (value)
        {
            holds = true;
            break;
        }
    }
    return ContinueOn(context, holds ? "OnTrue" : "OnFalse");
}

bool UQDialogueNodeCondition::EvaluateOutputPin(const FQDialogueContext& context, const FString& pinName, bool& r_anyEvaluated)
{
    TArray<UQDialogueNode*> targets;
    GetConnectedNodes(pinName, targets);
    r_anyEvaluated = false;
    bool result = false;
    // children that finish inside their Evaluate must not finish this node before the last is counted
    BeginEvaluatingChildren();
    for (UQDialogueNode* target : targets)
    {
        // EvaluateChild stands left of the ||, so targets after a true one still run; the other
        // way round they would be skipped.
        result = EvaluateChild(target, context) || result;
        r_anyEvaluated = true;
    }
    EndEvaluatingChildren();
    return result;
}

void UQDialogueNodeCondition::GetConnectedConditionNodes(const FString& pinName, TArray<UQDialogueNodeCondition*>& r_nodes) const
{
    TArray<UQDialogueNode*> targets;
    GetConnectedNodes(pinName, targets);
    for (UQDialogueNode* target : targets)
    {
        if (UQDialogueNodeCondition* condition = Cast<UQDialogueNodeCondition>(target)) r_nodes.Add(condition);
    }
}

bool UQDialogueNodeCondition::ContinueOn(const FQDialogueContext& context, const char* pinName)
{
    bool anyEvaluated = false;
    return ContinueOn(context, pinName, anyEvaluated);
}

bool UQDialogueNodeCondition::ContinueOn(const FQDialogueContext& context, const char* pinName, bool& r_anyEvaluated)
{
    r_anyEvaluated = false;
    // A null pinName leaves r_anyEvaluated false and so ends the node the same way as an
    // unconnected pin.
    const bool result = pinName ? EvaluateOutputPin(context, FString(pinName), r_anyEvaluated) : false;
    if (r_anyEvaluated) return result;
    m_pendingChildren = 0;
    Finish();
    return false;
}
