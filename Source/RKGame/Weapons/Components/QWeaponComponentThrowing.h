// UQWeaponComponentThrowing: the part of a weapon that throws (grenades, acid, melee weapons). So far
// what the weapon asks of it: the thrown class, the AI's throw velocity, a throw start that records
// the request, its cancel and its answers to the action queue. The arc, the release and the projectile come
// with the throwing component.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Weapons/Components/QWeaponComponent.h"
#include "Weapons/QFireInputType.h"

class UQWeaponComponentThrowing : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentThrowing, UQWeaponComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    virtual void StartThrow(EQFireInputType fireType);
    virtual void CancelThrow() { m_throwState = 0; }
    // The throw is over (released); the next one may start.
    virtual void EndThrow() { m_throwState = 0; }
    // 0 while no throw runs.
    int32 GetThrowState() const { return m_throwState; }
    int32 GetThrowStarts() const { return m_throwStarts; }

    // While a throw runs: another throw waits, a context attack runs, anything else is dropped.
    int32 EvaluateQueuedAction(const FQQueuedAction& action) override;
    // The queue's throw action (type 3) starts the throw for the action's input.
    bool CanExecuteQueuedAction(EQQueuedActionType type) const override { return type == QQA_Throw; }
    int32 ExecuteQueuedAction(const FQQueuedAction& action) override;

    TSubclassOf<AActor> m_thrownProjectile;
    FVector m_desiredProjectileVelocity = FVector::ZeroVector;

protected:
    int32 m_throwState = 0;
    int32 m_throwStarts = 0;
};
