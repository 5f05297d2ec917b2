#include "AI/Behavior/QAIGenericBehavior.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "RKGameModule.h"

#include <initializer_list>

IMPLEMENT_CLASS(UQAIGenericBehavior, "/Script/RKGame", CLASS_None)

namespace
{
// The root selector with one branch per member whose factory exists, in the order given. The event
// gates, the copy of the best target and the engage, flee, investigate and relax decorators that wrap
// the branches come with those nodes; until then each sub-behaviour hangs directly under the root.
QAIBehaviorNode* QAIBuildGenericTree(UQAIBehaviorComponent* component, std::initializer_list<const FQS_AIKismetBehavior*> branches,
                                     const char* noRowWarning)
{
    QAIBehaviorNode* root = QAIBuildBehavior(component, nullptr, QAICT_Selector, "Generic Behavior", "");
    if (!root) return nullptr;
    const AQAIController* controller = component->m_controller;
    if (!controller || !controller->GetCharacterData())
    {
        UE_LOG(LogQAI, Warning, "%s", noRowWarning);
    }
    else
    {
        for (const FQS_AIKismetBehavior* branch : branches)
        {
            if (const QAIBehaviorFactory factory = UQAIBehaviorComponent::GetBehaviorFactory(*branch))
            {
                QAIBuildSubBehavior(root, factory, branch->m_creationData);
            }
        }
    }
    return QAIFinishBehavior(root);
}
}  // namespace

QAIBehaviorNode* QAIBuildGenericHumanBehavior(UQAIBehaviorComponent* component, const UQAIGenericBehavior& generic)
{
    return QAIBuildGenericTree(component,
                               {&generic.m_reset, &generic.m_evadeGrenade, &generic.m_inCombatSecondary, &generic.m_defensive, &generic.m_inCombat,
                                &generic.m_suspicious, &generic.m_idle},
                               "No Character Data can be retrieved during generic human behavior creation.");
}

QAIBehaviorNode* QAIBuildGenericZombieBehavior(UQAIBehaviorComponent* component, const UQAIGenericBehavior& generic)
{
    return QAIBuildGenericTree(component,
                               {&generic.m_reset, &generic.m_defensive, &generic.m_stuck, &generic.m_inCombatSecondary, &generic.m_inCombat,
                                &generic.m_suspicious, &generic.m_idle},
                               "No Character Data can be retrieved during generic zombie behavior creation.");
}
