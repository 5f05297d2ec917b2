/*
 * Forwards hits on the owning actor to the world's decoration manager. Registration binds the
 * owner's point damage to FireDecoDamageEvent, while FireDecoWeaponHitEvent is called directly.
 * Both check their own switch, then the manager, then the owner's authority, and only then queue.
 */
#include "Components/QDecoDamageEventComponent.h"

#include "Engine/Actor.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQDecoDamageEventComponent, "/Script/RKGame", CLASS_None)

void UQDecoDamageEventComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_replicateDecoDamageEvents", &UQDecoDamageEventComponent::m_replicateDecoDamageEvents, CPF_Edit);
    c.Property("m_replicateDecoWeaponHitEvents", &UQDecoDamageEventComponent::m_replicateDecoWeaponHitEvents, CPF_Edit);
}

void UQDecoDamageEventComponent::OnRegister()
{
    Super::OnRegister();
    // The unique add keeps a component that is registered again from being bound twice, which
    // would queue each damage event twice.
    if (AActor* owner = GetOwner()) owner->OnTakePointDamage.AddUniqueDynamic(this, &UQDecoDamageEventComponent::FireDecoDamageEvent);
}

void UQDecoDamageEventComponent::OnUnregister()
{
    Super::OnUnregister();
    if (IsPendingKill()) return;
    AActor* owner = GetOwner();
    if (owner && owner->OnTakePointDamage.IsAlreadyBound(this, &UQDecoDamageEventComponent::FireDecoDamageEvent))
    {
        owner->OnTakePointDamage.RemoveDynamic(this, &UQDecoDamageEventComponent::FireDecoDamageEvent);
    }
}

void UQDecoDamageEventComponent::FireDecoDamageEvent(AActor* damagedActor, float Damage, AController* InstigatedBy, FVector HitLocation,
                                                     UPrimitiveComponent* FHitComponent, FName BoneName, FVector ShotFromDirection,
                                                     const UDamageType* DamageType, AActor* DamageCauser)
{
    AActor* owner = GetOwner();
    check(owner);
    // Tested before the manager lookup, so an actor with the switch off returns without logging an
    // error.
    if (!m_replicateDecoDamageEvents) return;
    UQDecoDamageManagerComponent* manager = UQDecoDamageManagerComponent::GetInstance(this);
    if (!manager)
    {
        UE_LOG(LogQTeamGame, Error, "UQDecoDamageEventComponent::FireDecoDamageEvent: no manager!");
        return;
    }
    if (!owner->HasAuthority()) return;
    // The null is the originating player: with none named, no machine skips the event as already
    // shown by its own player.
    manager->QueueDamageEvent(owner, nullptr, Damage, InstigatedBy, HitLocation, FHitComponent, BoneName, ShotFromDirection, DamageType, DamageCauser);
}

void UQDecoDamageEventComponent::FireDecoWeaponHitEvent(AQWeapon* weapon, TSubclassOf<UDamageType> damageType, const FHitResult& hit)
{
    AActor* owner = GetOwner();
    check(owner);
    if (!m_replicateDecoWeaponHitEvents) return;
    UQDecoDamageManagerComponent* manager = UQDecoDamageManagerComponent::GetInstance(this);
    if (!manager)
    {
        UE_LOG(LogQTeamGame, Error, "UQDecoDamageEventComponent::FireDecoDamageEvent: nom anager!");
        return;
    }
    // Tested last, so the missing-manager error above is logged on clients as well as on the
    // server.
    if (!owner->HasAuthority()) return;
    manager->QueueWeaponHitEvent(owner, nullptr, weapon, damageType, hit);
}
