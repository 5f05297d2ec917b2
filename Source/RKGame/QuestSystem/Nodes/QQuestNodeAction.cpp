/*
 * Runs an action by handing control straight to its finished pins, and flattens the actions behind
 * those pins into one list by recursion.
 */
#include "QuestSystem/Nodes/QQuestNodeAction.h"

IMPLEMENT_CLASS(UQQuestNodeAction, "/Script/RKGame", CLASS_Abstract)

namespace QQuestNodeActionChain
{
void Collect(const UQQuestNodeAction& action, TArray<UQQuestNodeAction*>& r_chain, TSet<const UQQuestNodeAction*>& r_visited)
{
    TArray<UQQuestNodeAction*> linked;
    action.GetLinkedActions("OnFinished", linked);
    for (UQQuestNodeAction* next : linked)
    {
        if (r_visited.Contains(next)) continue;
        // Marked before the recursion, so a ring such as A to B to A comes to an end.
        r_visited.Add(next);
        r_chain.Add(next);
        Collect(*next, r_chain, r_visited);
    }
}
}  // namespace QQuestNodeActionChain

void UQQuestNodeAction::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    ExecuteFinished(this, questOwner, instigator);
}

void UQQuestNodeAction::CollectFinishedChain(TArray<UQQuestNodeAction*>& r_chain) const
{
    TSet<const UQQuestNodeAction*> visited;
    // The start node counts as seen, so a ring leading back to it never lists it.
    visited.Add(this);
    QQuestNodeActionChain::Collect(*this, r_chain, visited);
}
