// UQWeaponComponentMelee: a weapon's melee attacks. So far what the weapon and the pawn ask of it: the
// attacks by name (aligned attacks look theirs up), a begin that records the requested attack and its
// input, whether an attack runs or is requested, its cancel, its attributes, and the queue's melee
// action. The melee state machine, attack chains and hits come with the melee component.
#pragma once

#include "Weapons/Components/QWeaponComponent.h"
#include "Weapons/QFireInputType.h"

class AActor;
class UQMeleeAttackBase;

class UQWeaponComponentMelee : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentMelee, UQWeaponComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The attack defined under that name, or null.
    UQMeleeAttackBase* GetMeleeAttackByName(FName attackName) const;
    // Requests the attack of that name (with a forced target [opt]); false when there is none.
    bool RequestAttackByName(FName attackName, AActor* forcedTarget, bool beginImmediately);
    // Begins the requested attack (the first one without a request) for the input.
    virtual void BeginMelee(EQFireInputType fireType);
    // Ends a running or requested attack; true when there was one.
    bool CancelMelee();
    bool IsAttackRunning() const { return m_attackRunning; }
    bool IsAttackRequested() const { return m_requestedAttack != nullptr; }
    UQMeleeAttackBase* GetCurrentAttack() const { return m_currentAttack; }
    EQFireInputType GetCurrentAttackInputType() const { return m_currentAttackInputType; }
    int32 GetMeleeBegins() const { return m_meleeBegins; }

    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;

    // The queue's melee action (type 1) begins the attack for the action's input.
    bool CanExecuteQueuedAction(EQQueuedActionType type) const override { return type == QQA_Melee; }
    int32 ExecuteQueuedAction(const FQQueuedAction& action) override;

    TArray<UQMeleeAttackBase*> m_meleeAttacks;

protected:
    UQMeleeAttackBase* m_currentAttack = nullptr;    // transient
    UQMeleeAttackBase* m_requestedAttack = nullptr;  // transient
    TWeakObjectPtr<AActor> m_requestedMeleeArcForcedTarget;
    EQFireInputType m_currentAttackInputType = QFT_Primary;
    bool m_attackRunning = false;
    int32 m_meleeBegins = 0;
};
