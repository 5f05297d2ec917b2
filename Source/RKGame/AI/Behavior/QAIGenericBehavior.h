// UQAIGenericBehavior: a generic AI behaviour setup, one behaviour per situation of an agent. The
// behaviour component combines the members into one tree (RunGenericBehavior): a root selector
// "Generic Behavior" with one branch per member whose factory exists, most urgent first. Humans and
// zombies use different members in a different order.
#pragma once

#include "AI/Behavior/System/QAIBehaviorFactory.h"
#include "CoreUObject/CoreUObject.h"

class QAIBehaviorNode;
class UQAIBehaviorComponent;

class UQAIGenericBehavior : public UObject
{
    DECLARE_CLASS(UQAIGenericBehavior, UObject)
public:
    using Super::Super;

    FQS_AIKismetBehavior m_inactive;
    FQS_AIKismetBehavior m_idle;
    FQS_AIKismetBehavior m_suspicious;
    FQS_AIKismetBehavior m_threaten;
    FQS_AIKismetBehavior m_defensive;
    FQS_AIKismetBehavior m_inCombat;
    FQS_AIKismetBehavior m_stuck;
    FQS_AIKismetBehavior m_inCombatSecondary;
    FQS_AIKismetBehavior m_evadeGrenade;
    FQS_AIKismetBehavior m_onFire;
    FQS_AIKismetBehavior m_corpse;
    FQS_AIKismetBehavior m_reset;
};

// The generic trees, built as the root of component's main buffer and initialised. Without a
// character row on the component's controller the root stays empty (warned). Null when no root
// could be built.
QAIBehaviorNode* QAIBuildGenericHumanBehavior(UQAIBehaviorComponent* component, const UQAIGenericBehavior& genericBehavior);
QAIBehaviorNode* QAIBuildGenericZombieBehavior(UQAIBehaviorComponent* component, const UQAIGenericBehavior& genericBehavior);
