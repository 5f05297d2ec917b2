// UQWeaponComponentCrosshair: marks a weapon that shows a crosshair. It adds nothing to the weapon
// component base; no server code looks it up (the crosshair decision reads the shooting component).
#pragma once

#include "Weapons/Components/QWeaponComponent.h"

class UQWeaponComponentCrosshair : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentCrosshair, UQWeaponComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c) { c.Config("Weapon"); }
};
