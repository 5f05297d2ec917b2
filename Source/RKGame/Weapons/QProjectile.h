// AQProjectile: the flying actor of projectile weapons (arrows, grenades, thrown weapons). So far the
// weapon it belongs to and its damage settings, which the damage intake and the damage formula read;
// flight, reactions and impacts come with the projectiles.
#pragma once

#include "Engine/Actor.h"

class AQWeapon;
class UQWeaponComponentDamage;

class AQProjectile : public AActor
{
    DECLARE_CLASS(AQProjectile, AActor)

public:
    explicit AQProjectile(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    AQWeapon* m_owningWeapon = nullptr;
    UQWeaponComponentDamage* m_damageComponent = nullptr;
};
