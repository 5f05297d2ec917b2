/*
 * Answers what damage handling asks of an event: which damage type settings apply, how strong an
 * explosion is at a distance, and which hit and push direction to use. Point events, and radial
 * events with component hits, answer from stored hits; otherwise the answer is built from actor
 * locations, the radial event starting from the base version.
 */
#include "GameFramework/DamageEvents.h"

#include "Engine/Actor.h"

#include <cfloat>

const UDamageType* FDamageEvent::GetDamageTypeDefault() const
{
    // An unset class falls back to UDamageType itself, so an event without a type still yields
    // settings.
    UClass* cls = DamageTypeClass.Get() ? DamageTypeClass.Get() : UDamageType::StaticClass();
    return cls->GetDefaultObject<UDamageType>();
}

bool FDamageEvent::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    UObject* object = DamageTypeClass.Get();
    ar << object;
    if (ar.IsLoading())
    {
        UClass* cls = Cast<UClass>(object);
        // A received object that is not a damage type class leaves the type unset; the success
        // flag reports archive errors only.
        DamageTypeClass = (cls && cls->IsChildOf(UDamageType::StaticClass())) ? cls : nullptr;
    }
    bOutSuccess = !ar.IsError();
    return bOutSuccess;
}

float FRadialDamageParams::GetDamageScale(float distanceFromEpicenter) const
{
    const float inner = FMath::Max(0.0f, InnerRadius);
    const float outer = FMath::Max(OuterRadius, inner);
    const float distance = FMath::Max(0.0f, distanceFromEpicenter);
    // Tested before the inner radius, so equal radii never reach the division below with a zero
    // divisor.
    if (distance >= outer) return 0.0f;
    if (DamageFalloff == 0.0f || distance <= inner) return 1.0f;
    // With radii 100 and 300, distance 200 and fall-off 2, scale is 0.5 and the result 0.25.
    const float scale = 1.0f - (distance - inner) / (outer - inner);
    return FMath::Pow(scale, DamageFalloff);
}

void FDamageEvent::GetBestHitInfo(const AActor* hitActor, const AActor* hitInstigator, FHitResult& outHitInfo, FVector& outImpulseDir) const
{
    ensure(hitActor);
    if (!hitActor) return;
    // the component of the hit is set once the primitive component class exists
    outHitInfo.Actor = const_cast<AActor*>(hitActor);
    outHitInfo.bBlockingHit = true;
    outHitInfo.BoneName = NAME_None;
    outHitInfo.ImpactPoint = hitActor->GetActorLocation();
    outHitInfo.Location = outHitInfo.ImpactPoint;
    // Instigator at (0,0,0) and victim at (100,0,0) give impulse (1,0,0) and normals (-1,0,0);
    // without an instigator all are zero.
    outImpulseDir = hitInstigator ? (hitActor->GetActorLocation() - hitInstigator->GetActorLocation()).GetSafeNormal() : FVector::ZeroVector;
    outHitInfo.ImpactNormal = -outImpulseDir;
    outHitInfo.Normal = outHitInfo.ImpactNormal;
}

void FPointDamageEvent::GetBestHitInfo(const AActor* hitActor, const AActor* hitInstigator, FHitResult& outHitInfo, FVector& outImpulseDir) const
{
    outHitInfo = HitInfo;
    outImpulseDir = ShotDirection;
}

void FRadialDamageEvent::GetBestHitInfo(const AActor* hitActor, const AActor* hitInstigator, FHitResult& outHitInfo, FVector& outImpulseDir) const
{
    if (ComponentHits.IsEmpty())
    {
        FDamageEvent::GetBestHitInfo(hitActor, hitInstigator, outHitInfo, outImpulseDir);
        // an explosion pushes away from where it went off, not from who set it off
        if (hitActor) outImpulseDir = (hitActor->GetActorLocation() - Origin).GetSafeNormal();
        return;
    }
    outHitInfo = ComponentHits[0];
    outImpulseDir = (outHitInfo.ImpactPoint - Origin).GetSafeNormal();
}

float FRadialDamageEvent::GetClosestHitDistance(const AActor& victim) const
{
    if (ComponentHits.IsEmpty()) return FVector::Dist(victim.GetActorLocation(), Origin);
    float closestSquared = FLT_MAX;
    // Compares squares so that one root is enough: hits 300 and 200 away compare as 90000 and
    // 40000, giving 200.
    for (const FHitResult& hit : ComponentHits) closestSquared = FMath::Min(closestSquared, FVector::DistSquared(hit.ImpactPoint, Origin));
    return FMath::Sqrt(closestSquared);
}
