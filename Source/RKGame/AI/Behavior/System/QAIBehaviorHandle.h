// QAIBehaviorHandle: what a debug tool keeps of a component's running tree. It stays a cheap value
// and turns invalid, never dangling, when the component clears, replaces or ends the tree (the
// component's behaviour serial moves on) or when the component is gone.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"

class QAIActiveBehaviorNode;
class UQAIBehaviorComponent;

class QAIBehaviorHandle
{
public:
    QAIBehaviorHandle() = default;
    // The tree component [opt] runs now.
    explicit QAIBehaviorHandle(UQAIBehaviorComponent* component);

    // The running tree's root (the interaction's while one runs); null when the component is gone or
    // its trees changed since the handle was made.
    QAIActiveBehaviorNode* GetBehavior() const;

private:
    TWeakObjectPtr<UQAIBehaviorComponent> m_component;
    int32 m_behaviorSerial = 0;
};
