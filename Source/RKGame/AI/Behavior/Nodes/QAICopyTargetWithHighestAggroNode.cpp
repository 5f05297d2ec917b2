/*
 * Picks the target with the highest aggro from the component's target list and stores it in one
 * blackboard entry. The component comes from the root behavior, not from the parameter, and the
 * node succeeds only when an entry was written.
 */
#include "AI/Behavior/Nodes/QAICopyTargetWithHighestAggroNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Targets/QAITargetListComponent.h"

const QAINodeType QAICopyTargetWithHighestAggroNode::s_type = {"QAICopyTargetWithHighestAggroNode", &QAINode::s_type};

QAICopyTargetWithHighestAggroNode* QAIBuildCopyTargetWithHighestAggro(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAICopyTargetWithHighestAggroNode>(anchor, nodeName);
}

QAINodeResultStatus QAICopyTargetWithHighestAggroNode::UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime,
                                                                        QAIUpdateType updateType, QAINodeResultStatus childResult,
                                                                        QAINode*& outNextChild)
{
    // The default QAIBBE_COUNT means no entry was chosen; it has to be refused before it is used
    // to look up an entry.
    if (m_targetEntry >= QAIBBE_COUNT) return QAINRS_Failed;
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    UQAIBehaviorComponent* owner = root ? root->m_aiBehaviorComponent : nullptr;
    if (!ensureMsgf(owner != nullptr, "component !=NULL")) return QAINRS_Failed;
    UQAITargetListComponent* targets = owner->GetTargetList();
    const FQAITarget* best = targets ? targets->GetTargetWithHighestAggro() : nullptr;
    // With no target the entry is left as it was, so nodes that run despite this failure still see
    // the previous actor.
    if (!best) return QAINRS_Failed;
    QAIBlackboardEntryData& entry = owner->GetBlackboard().GetEntry(static_cast<QAIBlackboardEntry>(m_targetEntry));
    entry.m_actor = best->m_actor;
    // Written on every copy, true or false, so a flag from an earlier noise does not stick to a
    // real target.
    entry.m_isNoiseTarget = best->m_kind == EQAITargetKind::Location;
    return QAINRS_Succeeded;
}

FString QAICopyTargetWithHighestAggroNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Copy Target With Highest Aggro", m_id);
}
