// UQActionQueueComponent: the player controller's queue of one action. Input asks for an action
// while something else may still run (a reload during a throw, a swing during a trait); the queue
// asks every party that could object and runs the action at once, keeps it as the one pending
// action to retry every frame, or drops it. A newer deferred request replaces the pending one.
#pragma once

#include "Components/QQueuedAction.h"
#include "Engine/ActorComponent.h"

class AQPlayerController;

class UQActionQueueComponent : public UActorComponent
{
    DECLARE_CLASS(UQActionQueueComponent, UActorComponent)

public:
    explicit UQActionQueueComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Runs the action now, keeps it pending (replacing any pending one) or drops it.
    void QueueAction(const FQQueuedAction& action);
    // The first answer other than QQAR_Execute of the pawn, its foreground trait and the active item
    // actors, in that order.
    EQQueuedActionResponse CheckAction(const FQQueuedAction& action) const;
    // Runs the action; nothing when its target is gone or of another kind. Returns the operation's
    // own result (0 when nothing ran).
    int32 ExecuteAction(const FQQueuedAction& action);

    const FQQueuedAction& GetPendingAction() const { return m_pendingAction; }
    bool HasPendingAction() const { return m_pendingAction.m_type != QQA_None; }

    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    AQPlayerController* m_owningPlayer = nullptr;  // taken at registration

protected:
    void OnRegister() override;

private:
    FQQueuedAction m_pendingAction;
};
