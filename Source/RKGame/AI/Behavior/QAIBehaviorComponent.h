// UQAIBehaviorComponent: the AI controller's component that runs its behaviour: a main behaviour and,
// beside it, the behaviour of an interaction the AI takes part in. So far it holds which behaviours
// run and can drop them all (a pawn turning into a zombie starts over); the behaviour trees and their
// tick come with the behaviour system.
#pragma once

#include "Engine/ActorComponent.h"

class UQAIBehaviorComponent : public UActorComponent
{
    DECLARE_CLASS(UQAIBehaviorComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Aborts the interaction behaviour and the main behaviour and forgets the behaviour state.
    void ClearBehaviors();
    bool HasBehaviors() const { return m_mainBehavior || m_interactionBehavior; }

    UObject* m_mainBehavior = nullptr;         // the running main behaviour, or none
    UObject* m_interactionBehavior = nullptr;  // the running interaction behaviour, or none
};
