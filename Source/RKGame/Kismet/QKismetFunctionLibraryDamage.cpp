/*
 * Deals point damage that carries a stability amount beside the health damage, and builds hit
 * records by hand for callers that have no trace result. A record from MakeHitResult can serve as
 * the hitInfo of the damage call, which packs everything into one event for the struck actor's
 * TakeDamage.
 */
#include "Components/PrimitiveComponent.h"
#include "Engine/Actor.h"
#include "GameFramework/DamageEvents.h"
#include "Physics/PhysicalMaterial.h"
#include "RKGameModule.h"
#include "Kismet/QKismetFunctionLibrary.h"

void UQKismetFunctionLibrary::ApplyPointDamageAndStabilityDamage(AActor* damagedActor, float baseDamage, float stabilityDamage,
                                                                 const FVector& hitFromDirection, const FHitResult& hitInfo,
                                                                 AController* eventInstigator, AActor* damageCauser,
                                                                 TSubclassOf<UDamageType> damageType)
{
    if (!damageType.Get())
    {
        UE_LOG(LogTemp, Error, "Error in ApplyPointDamageAndStabilityDamage: No damageType assigned");
        return;
    }
    // Written as a negated comparison so that NaN is rejected along with zero and negative damage;
    // the finite test then stops infinity.
    if (!damagedActor || !(baseDamage > 0.0f) || !FMath::IsFinite(baseDamage)) return;
    FPointDamageEvent event(baseDamage, hitInfo, hitFromDirection, damageType);
    // A NaN or infinite amount becomes -1, while finite values, negative ones included, pass
    // unchanged.
    event.m_stabilityDamage = FMath::IsFinite(stabilityDamage) ? stabilityDamage : -1.0f;
    damagedActor->TakeDamage(baseDamage, event, eventInstigator, damageCauser);
}

FHitResult UQKismetFunctionLibrary::MakeHitResult(const FVector& Location, const FVector& Normal, UPhysicalMaterial* PhysMat, AActor* HitActor,
                                                  UPrimitiveComponent* HitComponent, FName HitBoneName)
{
    FHitResult hit;
    hit.bBlockingHit = true;
    hit.Location = Location;
    // One point and one normal fill both pairs of fields, and the fields not set here keep their
    // defaults.
    hit.ImpactPoint = Location;
    hit.Normal = Normal;
    hit.ImpactNormal = Normal;
    hit.PhysMaterial = PhysMat;
    hit.Actor = HitActor;
    hit.Component = HitComponent;
    hit.BoneName = HitBoneName;
    return hit;
}
