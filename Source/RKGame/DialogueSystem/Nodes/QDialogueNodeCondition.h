// UQDialogueNodeCondition: a node that branches the dialogue graph. It decides on one of its output
// pins and evaluates what is connected there; it finishes when those have finished, or at once when
// it picks no pin or nothing is connected on the one it picks. The generic condition holds when one
// of the conditionables on its input pin "Condition" is true ("OnTrue"), else "OnFalse".
//
// The subclasses read the player: the do-once and switch nodes keep a memory per player, kept in the
// node objects while the asset is loaded and forgotten for a player whose quests are reloaded.
#pragma once

#include "DialogueSystem/Nodes/QDialogueNodeSelectable.h"

class UQDialogueNodeCondition : public UQDialogueNodeSelectable
{
    DECLARE_CLASS(UQDialogueNodeCondition, UQDialogueNodeSelectable)

public:
    using Super::Super;

    bool Evaluate(const FQDialogueContext& context) override;
    // Evaluates the nodes connected on pinName (counted, bound to their end) and returns whether one
    // of them returned true; [out] r_anyEvaluated: whether there was one.
    bool EvaluateOutputPin(const FQDialogueContext& context, const FString& pinName, bool& r_anyEvaluated);
    // [out] r_nodes: the condition nodes connected on pinName, appended in order.
    void GetConnectedConditionNodes(const FString& pinName, TArray<UQDialogueNodeCondition*>& r_nodes) const;

protected:
    // The end of every condition's Evaluate: the chosen pin [opt] (null: none), evaluated; the node
    // finishes at once when nothing ran there. The pin's result.
    bool ContinueOn(const FQDialogueContext& context, const char* pinName);
    bool ContinueOn(const FQDialogueContext& context, const char* pinName, bool& r_anyEvaluated);
};
