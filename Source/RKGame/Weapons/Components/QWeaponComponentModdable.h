// UQWeaponComponentModdable: the mod slots of a weapon. So far it stores itself on the weapon when it
// registers; slots, mounting and charges come with the weapon mods.
#pragma once

#include "Weapons/Components/QWeaponComponent.h"

class UQWeaponComponentModdable : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentModdable, UQWeaponComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c) {}

protected:
    void OnRegister() override;
};
