// UQDecoDamageEventComponent: tells its actor about weapon hits on decoration and on the actor
// itself, so the pawn can place blood decals where a weapon struck it.
#pragma once

#include "Engine/ActorComponent.h"
#include "Physics/HitResult.h"

class AQWeapon;
class UDamageType;

DECLARE_MULTICAST_DELEGATE_ThreeParams(FQOnDecoWeaponHit, const FHitResult&, const UDamageType*, AQWeapon*);

class UQDecoDamageEventComponent : public UActorComponent
{
    DECLARE_CLASS(UQDecoDamageEventComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    FQOnDecoWeaponHit OnDecoWeaponHit;           // (hit, damage type [opt], weapon [opt])
    bool m_replicateDecoWeaponHitEvents = false;  // weapon hits also reach other machines
};
