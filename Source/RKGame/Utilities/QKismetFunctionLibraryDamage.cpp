/*
 * Turns a script call into one point damage event that carries stability damage beside the base
 * damage, and hands it to the damaged actor's TakeDamage.
 */
#include "Engine/Actor.h"
#include "GameFramework/DamageEvents.h"
#include "RKGameModule.h"
#include "Utilities/QKismetFunctionLibrary.h"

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
    // The negated comparison also refuses NaN, which a plain "baseDamage <= 0" test would let
    // through; infinity needs the separate check.
    if (!damagedActor || !(baseDamage > 0.0f) || !FMath::IsFinite(baseDamage)) return;
    FPointDamageEvent event(baseDamage, hitInfo, hitFromDirection, damageType);
    // Only a non-finite value is replaced by -1; zero and negative ones pass unchanged.
    event.m_stabilityDamage = FMath::IsFinite(stabilityDamage) ? stabilityDamage : -1.0f;
    damagedActor->TakeDamage(baseDamage, event, eventInstigator, damageCauser);
}
