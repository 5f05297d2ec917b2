#include "Weapons/Components/QWeaponComponentThrowing.h"

#include "Engine/Actor.h"

IMPLEMENT_CLASS(UQWeaponComponentThrowing, "/Script/RKGame", CLASS_None)

void UQWeaponComponentThrowing::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentThrowing;
    c.Config("Weapon");
    c.Property("m_thrownProjectile", &T::m_thrownProjectile, CPF_Edit);
    c.Property("m_desiredProjectileVelocity", &T::m_desiredProjectileVelocity, CPF_Transient);
}

void UQWeaponComponentThrowing::StartThrow(EQFireInputType fireType)
{
    ++m_throwStarts;
    m_throwState = 1;
}

int32 UQWeaponComponentThrowing::EvaluateQueuedAction(const FQQueuedAction& action)
{
    if (m_throwState == 0) return QQAR_Execute;
    switch (action.m_type)
    {
    case QQA_Throw: return QQAR_Wait;
    case QQA_ContextAttack: return QQAR_Execute;
    default: return QQAR_Discard;
    }
}

int32 UQWeaponComponentThrowing::ExecuteQueuedAction(const FQQueuedAction& action)
{
    if (!QIsValidFireInputType(action.m_param1)) return 0;
    StartThrow(static_cast<EQFireInputType>(action.m_param1));
    return 1;
}
