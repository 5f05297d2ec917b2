// UQDecoDamageEventComponent: on any damageable actor (every pawn has one). It turns its owner's point
// damage, and weapon hits reported for the owner, into decoration events that the world's
// UQDecoDamageManagerComponent sends to every machine; there they reach OnTakeDecoDamage and
// OnDecoWeaponHit (the pawn places its blood decals from the latter).
#pragma once

#include "Components/QDecoDamageManagerComponent.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/ActorComponent.h"
#include "Physics/HitResult.h"

class AQWeapon;
class UDamageType;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnTakeDecoDamage, const FQDecoDamageEvent&, damageEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FQOnDecoWeaponHit, AQWeapon*, weapon, const UDamageType*, DamageType, const FHitResult&, hit);

class UQDecoDamageEventComponent : public UActorComponent
{
    DECLARE_CLASS(UQDecoDamageEventComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void OnRegister() override;
    void OnUnregister() override;

    // Bound to the owner's OnTakePointDamage while registered: with m_replicateDecoDamageEvents, the
    // server queues the damage as a decoration event.
    void FireDecoDamageEvent(AActor* damagedActor, float Damage, AController* InstigatedBy, FVector HitLocation, UPrimitiveComponent* FHitComponent,
                             FName BoneName, FVector ShotFromDirection, const UDamageType* DamageType, AActor* DamageCauser);
    // A weapon hit on the owner (instant shots, projectiles, melee); damageType: a game damage type
    // class or none. With m_replicateDecoWeaponHitEvents, the server queues it.
    void FireDecoWeaponHitEvent(AQWeapon* weapon, TSubclassOf<UDamageType> damageType, const FHitResult& hit);

    FQOnTakeDecoDamage OnTakeDecoDamage;  // decoration damage of the owner, on clients
    FQOnDecoWeaponHit OnDecoWeaponHit;    // weapon hit on the owner, on clients
    bool m_replicateDecoDamageEvents = false;
    bool m_replicateDecoWeaponHitEvents = false;
};
