// QAINode: the base of every behaviour tree node. Nodes are plain objects placed in the behaviour
// component's node buffers (never engine objects, never heap objects) and are only released by
// clearing a whole buffer, after DestroyTree has run their destructors in place. The links are raw
// pointers into the same buffer, so they stay valid exactly as long as the tree does.
//
// Each node class names itself by a type tag (QAINodeType): IsA compares tag addresses along the base
// chain, the text is only printed.
#pragma once

#include "AI/Behavior/System/QAINodeTypes.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Math/LinearColor.h"

class QAIActionNode;
class QAIActiveBehaviorNode;
class UQAIBehaviorComponent;

struct QAINodeType
{
    const char* m_name;        // the class name
    const QAINodeType* m_base; // the base class's tag; null for QAINode
};

class QAINode
{
public:
    static const QAINodeType s_type;

    QAINode() = default;
    QAINode(const QAINode&) = delete;
    QAINode& operator=(const QAINode&) = delete;

    // 0, 1: type identity.
    virtual const QAINodeType* GetType() const { return &s_type; }
    bool IsA(const QAINodeType* type) const;
    template <typename T>
    bool IsA() const { return IsA(&T::s_type); }

    // 2: links node into the tree relative to this node. The base adds it as this node's next sibling,
    // handing it up while the parent is a decorator (which holds one child only).
    virtual void AddNode(QAINode* node);
    // 3
    virtual ~QAINode() = default;
    // 4: one pass over the finished tree; the base forwards to the sibling.
    virtual void InitializeTree();
    // 5: the node is entered again.
    virtual void ResetUpdate() { m_updateType = QAIUT_FirstUpdate; }
    // 6: one evaluation step of a composite or decorator; with QAINRS_Pending it may name in
    // outNextChild the child to descend into.
    virtual QAINodeResultStatus UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime, QAIUpdateType updateType,
                                                 QAINodeResultStatus childResult, QAINode*& outNextChild) = 0;
    // 7 to 11: the bookkeeping of an action starting and finishing below this node.
    virtual void SaveExecutionPath() {}
    virtual void RestoreEvaluation() { m_updateType = QAIUT_ContinuousUpdate; }
    virtual void ApplyForExecution(QAIActionNode* action) {}
    virtual void RemoveForExecution(QAIActionNode* action, bool isClearing) {}
    // Asked only of nodes with m_hasExecutionCondition, during every execution of an action below.
    virtual bool ShouldFinishExecution(float deltaTime, QAIActionNode* action);
    // 12
    virtual QAINode* GetFirstChild() const { return nullptr; }
    // 13, 14: what the debugger shows.
    virtual FString GetDebugName() const;
    virtual FLinearColor GetDebugColor() const { return FLinearColor(0.5f, 0.0f, 1.0f, 0.5f); }

    // The node reached by following m_parent to the end.
    QAINode* GetTopNode() const;
    // The top node when it is a tree's root, else null. Found through m_id, so only for a node that
    // QAILinkNode placed, or an unlinked one (its own top).
    QAIActiveBehaviorNode* GetRootBehavior() const;
    // Destroys the children first (each with its subtree), then this node, in place. The memory stays.
    void DestroyTree();
    // The node's result as its parent sees it (m_resultModifier).
    QAINodeResultStatus ApplyResultModifier(QAINodeResultStatus result) const;

    // The builder's comment, often empty. The node keeps the pointer: builders pass literals, so a
    // node costs no text of its own.
    const char* m_name = "";
    QAINode* m_parent = nullptr;           // null for a root
    QAINode* m_sibling = nullptr;          // the next child of the same parent
    QAIUpdateType m_updateType = QAIUT_FirstUpdate;  // the evaluation phase
    int32 m_resultModifier = QAIRM_Unchanged;        // QAIResultModifier
    int32 m_id = 0;                        // byte distance from the root object; 0 for a root
    bool m_hasExecutionCondition = false;  // see ShouldFinishExecution; set while the tree is built
};
