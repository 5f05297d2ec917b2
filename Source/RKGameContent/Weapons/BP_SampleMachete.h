// ABP_SampleMachete: the sample world's machete script. It swings (one slash), wears out and can be
// thrown while aimed; when it is drawn it makes its melee and throwing components the active ones.
#pragma once

#include "Weapons/QWeapon.h"

class UQMeleeAttack;
class UQWeaponComponentDamage;
class UQWeaponComponentDurability;
class UQWeaponComponentMelee;
class UQWeaponComponentThrowing;

class ABP_SampleMachete : public AQWeapon
{
    DECLARE_CLASS(ABP_SampleMachete, AQWeapon)

public:
    explicit ABP_SampleMachete(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void OnWeaponActivated() override;

    UQWeaponComponentMelee* m_melee = nullptr;
    UQWeaponComponentDamage* m_damageSettings = nullptr;
    UQWeaponComponentDurability* m_durability = nullptr;
    UQWeaponComponentThrowing* m_throwing = nullptr;
    UQMeleeAttack* m_slash = nullptr;
};
