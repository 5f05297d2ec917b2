/*
 * Supplies the shared tree mechanics: type tests along the tag chain, linking, the start-up pass,
 * the way to the root and destruction in place. The base class stores just the parent and sibling
 * links and reaches children through the virtual GetFirstChild. Its AddNode and InitializeTree
 * handle what lies beside a node, so overriding classes deal with their own children and call the
 * base for the rest.
 */
#include "AI/Behavior/System/QAINode.h"

#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIDecoratorNode.h"
#include "Core/Misc/AssertionMacros.h"

#include <iterator>

const QAINodeType QAINode::s_type = {"QAINode", nullptr};

const char* QAIGetUpdateTypeText(QAIUpdateType updateType)
{
    switch (updateType)
    {
        case QAIUT_FirstUpdate: return "FirstUpdate";
        case QAIUT_ContinuousUpdate: return "ContinuousUpdate";
        case QAIUT_Aborted: return "Aborted";
    }
    return "";
}

const char* QAIGetBehaviorEventText(QAIBehaviorEvent event)
{
    static const char* const texts[] = {"NoEvent", "BetterAttackTarget", "QAIBHE_Stuck", "AttackTargetWasSeen",
                                        "TargetNeedsToBeInvestigated", "ThreatenedByLowHealth", "WasAttacked",
                                        "Human_TargetCameClose", "Human_TargetWentAway"};
    return event < std::size(texts) ? texts[event] : "";
}

bool QAINode::IsA(const QAINodeType* type) const
{
    for (const QAINodeType* own = GetType(); own; own = own->m_base)
    {
        if (own == type) return true;
    }
    return false;
}

void QAINode::AddNode(QAINode* node)
{
    // A root has no parent to share, so nothing can be linked beside it.
    checkf(m_parent != nullptr, "m_parent !=NULL");
    checkf(node != nullptr, "sibling !=NULL");
    checkf(m_sibling == nullptr, "m_sibling ==NULL");
    // a decorator holds one child: the node climbs until a composite takes it
    if (m_parent->IsA<QAIDecoratorNode>())
    {
        m_parent->AddNode(node);
        return;
    }
    m_sibling = node;
    node->m_parent = m_parent;
}

void QAINode::InitializeTree()
{
    // An override that did not call this would end the pass for the siblings after it.
    if (m_sibling) m_sibling->InitializeTree();
}

bool QAINode::ShouldFinishExecution(float deltaTime, QAIActionNode* action)
{
    checkf(false, "%s has no execution condition", *GetDebugName());
    return false;
}

FString QAINode::GetDebugName() const
{
    return FString::Printf("%s (%i)", GetType()->m_name, m_id);
}

QAINode* QAINode::GetTopNode() const
{
    const QAINode* node = this;
    while (node->m_parent) node = node->m_parent;
    return const_cast<QAINode*>(node);
}

QAIActiveBehaviorNode* QAINode::GetRootBehavior() const
{
    // asked many times a frame: m_id, fixed when the node was linked under its top, reaches the top
    // without reading every node on the way up (a node's top never changes once it is linked)
    QAINode* top = reinterpret_cast<QAINode*>(const_cast<uint8*>(reinterpret_cast<const uint8*>(this) - m_id));
    // A node with an m_id of 256 starts 256 bytes after its root, so one subtraction reaches the
    // root, provided both lie in the same buffer. IsA then rejects a top that is some other kind
    // of node.
    return top->IsA<QAIActiveBehaviorNode>() ? static_cast<QAIActiveBehaviorNode*>(top) : nullptr;
}

void QAINode::DestroyTree()
{
    QAINode* child = GetFirstChild();
    while (child)
    {
        QAINode* next = child->m_sibling;  // read before the child is gone
        child->DestroyTree();
        child = next;
    }
    // The destructor is virtual, so the derived class's part runs too. Links to this node from its
    // parent or a sibling are not reset, so they must not be followed afterwards.
    this->~QAINode();
}

QAINodeResultStatus QAINode::ApplyResultModifier(QAINodeResultStatus result) const
{
    // These two pass unchanged even under QAIRM_AlwaysFailed; modifying a pending result would
    // report an unfinished node as finished.
    if (result == QAINRS_Pending || result == QAINRS_Skip) return result;
    checkf(result != QAINRS_Aborted, "nodeResultOfChild !=QAINRS_Aborted");
    switch (m_resultModifier)
    {
        case QAIRM_Unchanged: return result;
        case QAIRM_AlwaysSucceeded: return QAINRS_Succeeded;
        case QAIRM_AlwaysFailed: return QAINRS_Failed;
        default: return result == QAINRS_Succeeded ? QAINRS_Failed : QAINRS_Succeeded;
    }
}
