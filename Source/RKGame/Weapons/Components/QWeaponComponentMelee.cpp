#include "Weapons/Components/QWeaponComponentMelee.h"

#include "Engine/Actor.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Weapons/QMeleeAttackBase.h"

IMPLEMENT_CLASS(UQWeaponComponentMelee, "/Script/RKGame", CLASS_None)

void UQWeaponComponentMelee::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentMelee;
    c.Config("Weapon");
    c.Property("m_meleeAttacks", &T::m_meleeAttacks, CPF_Edit | CPF_InstancedReference);
    c.Property("m_currentAttack", &T::m_currentAttack, CPF_Transient);
    c.Property("m_requestedAttack", &T::m_requestedAttack, CPF_Transient);
}

UQMeleeAttackBase* UQWeaponComponentMelee::GetMeleeAttackByName(FName attackName) const
{
    for (UQMeleeAttackBase* attack : m_meleeAttacks)
        if (attack && attack->m_arcName == attackName) return attack;
    return nullptr;
}

bool UQWeaponComponentMelee::RequestAttackByName(FName attackName, AActor* forcedTarget, bool beginImmediately)
{
    UQMeleeAttackBase* attack = GetMeleeAttackByName(attackName);
    if (!attack) return false;
    m_requestedAttack = attack;
    m_requestedMeleeArcForcedTarget = forcedTarget;
    return true;
}

void UQWeaponComponentMelee::BeginMelee(EQFireInputType fireType)
{
    ++m_meleeBegins;
    m_currentAttackInputType = fireType;
    m_currentAttack = m_requestedAttack ? m_requestedAttack : (m_meleeAttacks.IsEmpty() ? nullptr : m_meleeAttacks[0]);
    m_requestedAttack = nullptr;
    m_attackRunning = m_currentAttack != nullptr;
}

bool UQWeaponComponentMelee::CancelMelee()
{
    const bool wasAttacking = m_attackRunning || m_requestedAttack;
    m_attackRunning = false;
    m_requestedAttack = nullptr;
    m_currentAttack = nullptr;
    return wasAttacking;
}

void UQWeaponComponentMelee::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    if (!ensure(attributeComponent)) return;
    using namespace QGameplayNames;
    for (const FName& name : {MeleeWeaponRetriggerScale, MeleeWeaponAttackSpeedScale, MeleeWeaponFatalAttackSpeedScale})
        attributeComponent->AddAttribute(name, 0.0f);
}

int32 UQWeaponComponentMelee::ExecuteQueuedAction(const FQQueuedAction& action)
{
    if (!QIsValidFireInputType(action.m_param1)) return 0;
    BeginMelee(static_cast<EQFireInputType>(action.m_param1));
    return 1;
}
