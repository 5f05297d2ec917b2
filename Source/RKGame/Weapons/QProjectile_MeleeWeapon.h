// AQProjectile_MeleeWeapon: a thrown melee weapon (an axe, a machete). On impact it sticks in the
// surface at a pose worked out from the impact and its flight, or stays where it is; on the server it
// becomes dynamic loot that holds the thrown weapon item, so that the player can pick it up again.
#pragma once

#include "Weapons/QProjectile.h"

class UCapsuleComponent;
class UPrimitiveComponent;
class UQInventoryItem_Weapon;

class AQProjectile_MeleeWeapon : public AQProjectile
{
    DECLARE_CLASS(AQProjectile_MeleeWeapon, AQProjectile)

public:
    explicit AQProjectile_MeleeWeapon(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The weapon mesh the script class adds spins in flight.
    void PostInitializeComponents() override;
    // An attaching impact that left no loot sticks the projectile itself at the impact pose.
    void ReceiveProjectileImpacted(const FHitResult& hitResult, bool pickupSpawned, EQWeaponPhysicalReactionType reactionType) override;
    // The server's loot: the thrown item at the impact pose, riding on what it stuck in or falling.
    void SpawnPickupInternal(const FHitResult& hit, EQWeaponPhysicalReactionType reactionType) override;

    // [out] r_pose (unit scale) and r_component [opt] to attach to: the current pose when it does not
    // stick (m_attachOnImpact off, keepInPlace, or a pawn whose body part the hit destroyed).
    void GetImpactTransform(const FHitResult& hit, bool keepInPlace, FTransform& r_pose, UPrimitiveComponent*& r_component) const;

    bool m_attachOnImpact = true;
    FVector m_impactOffset = FVector::ZeroVector;  // in the impact frame
    float m_impactVelocityModifier = 0.25f;        // share of the flight velocity falling loot keeps
    UCapsuleComponent* m_capsuleComponent = nullptr;  // default subobject, the root
    UQInventoryItem_Weapon* m_instigatorWeapon = nullptr;  // transient; set at launch
};
