// UQAIBehaviorComponent's debug data: the flat description of the running tree that the watched AI
// pawn replicates to the players who debug it, and the running action's and procedure's ids.
#include "AI/Behavior/QAIBehaviorComponent.h"

#include "AI/Behavior/System/QAIActionNode.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIProceduralActionNode.h"
#include "AI/Behavior/System/Procedures/QAIProcedure.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Net/UnrealNetwork.h"

namespace
{
// 255 times the gamma-corrected channel, truncated and held in 0..255 (a negative channel is black).
uint8 QAIDebugColorChannel(float linear, bool isAlpha)
{
    const float value = 255.0f * (isAlpha ? linear : FMath::Pow(FMath::Max(linear, 0.0f), 1.0f / 2.2f));
    return static_cast<uint8>(FMath::TruncToInt(FMath::Clamp(value, 0.0f, 255.0f)));
}

// Children first, from the first along the sibling links, then the node.
void QAIAddDebugNodesPostOrder(UQAIBehaviorComponent& component, QAINode* node)
{
    for (QAINode* child = node->GetFirstChild(); child; child = child->m_sibling) QAIAddDebugNodesPostOrder(component, child);
    component.AddDebugNode(node);
}
}  // namespace

FColor UQAIBehaviorComponent::ToDebugColor(const FLinearColor& color)
{
    return FColor(QAIDebugColorChannel(color.R, false), QAIDebugColorChannel(color.G, false), QAIDebugColorChannel(color.B, false),
                  QAIDebugColorChannel(color.A, true));
}

int32 UQAIBehaviorComponent::GetProcedureDebugID(const QAINode* node, int32 index)
{
    // A node's id is its byte offset in the tree's memory, and a procedural action embeds its
    // procedures by value, so the next node lies more bytes away than it has procedures: the ids
    // just after the node's own are free for its procedures. (A product of the slot and the node's
    // id gave two procedures of different nodes the same id.)
    return node->m_id + index + 1;
}

void UQAIBehaviorComponent::UpdateDebugData()
{
    AQPawnAI* pawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    if (!pawn || !pawn->m_serverWantsBehaviorDebugData) return;
    if (m_isDebugDataOutOfDate)
    {
        RebuildDebugNodes();
        m_isDebugDataOutOfDate = false;
        pawn->m_replicatedDebugNodes = true;
        pawn->m_replicatedDebugProcedures = true;
    }
    const QAIActiveBehaviorNode* root = GetMainBehavior();
    if (!root || !root->m_activeAction) return;
    const QAIActionNode* action = root->m_activeAction;
    pawn->m_debugData.m_activeNodeID = action->m_id;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_debugData, pawn);
    if (!action->IsA<QAIProceduralActionNode>()) return;
    const auto* procedural = static_cast<const QAIProceduralActionNode*>(action);
    // the last active procedure wins
    for (int32 index = 0; index < procedural->GetProcedureCount(); ++index)
    {
        const QAIProcedure* procedure = procedural->GetProcedure(index);
        if (procedure && procedure->m_isActive) pawn->m_debugData.m_activeProcedureID = GetProcedureDebugID(action, index);
    }
}

void UQAIBehaviorComponent::RebuildDebugNodes()
{
    AQPawnAI* pawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    if (!pawn) return;
    pawn->m_behaviorDebugNodes.Empty();
    pawn->m_behaviorDebugProcedures.Empty();
    QAINode* root = m_behaviorState == QAIBS_Interaction ? GetInteractionBehavior() : GetMainBehavior();
    if (root) QAIAddDebugNodesPostOrder(*this, root);
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_behaviorDebugNodes, pawn);
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_behaviorDebugProcedures, pawn);
}

void UQAIBehaviorComponent::AddDebugNode(const QAINode* node)
{
    AQPawnAI* pawn = m_controller ? m_controller->GetPawnAI() : nullptr;
    if (!pawn || !node) return;
    FQBehaviorNodeDebugData record;
    record.m_name = node->GetDebugName();
    record.m_id = node->m_id;
    record.m_color = ToDebugColor(node->GetDebugColor());
    record.m_comment = FString(node->m_name ? node->m_name : "");
    if (const QAINode* child = node->GetFirstChild()) record.m_childID = child->m_id;
    if (node->m_sibling) record.m_siblingID = node->m_sibling->m_id;
    if (node->m_parent) record.m_parentID = node->m_parent->m_id;
    if (node->IsA<QAIProceduralActionNode>())
    {
        const auto* procedural = static_cast<const QAIProceduralActionNode*>(node);
        record.m_procedureCount = procedural->GetProcedureCount();
        for (int32 index = 0; index < record.m_procedureCount; ++index)
        {
            const QAIProcedure* procedure = procedural->GetProcedure(index);
            if (!procedure) continue;
            FQBehaviorProcedureDebugData entry;
            entry.m_name = procedure->GetDebugName();
            entry.m_id = GetProcedureDebugID(node, index);
            pawn->m_behaviorDebugProcedures.Add(entry);
        }
    }
    pawn->m_behaviorDebugNodes.Add(record);
}
