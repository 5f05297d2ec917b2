// UQWeaponPart: a visible part of a weapon, as data for the weapon's scripts: a mesh and an id, and
// the event that tells the part its weapon's components are there. Nothing native uses it.
#pragma once

#include "CoreUObject/CoreUObject.h"

class AQWeapon;
class USkeletalMesh;

class UQWeaponPart : public UObject
{
    DECLARE_CLASS(UQWeaponPart, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Script event.
    virtual void OnComponentsInstantiated(const AQWeapon* owningWeapon) {}

    USkeletalMesh* m_skeletalMesh = nullptr;
    FString m_weaponPartId;
};
