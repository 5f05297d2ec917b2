#include "GameFramework/DamageEvents.h"

#include "Engine/Actor.h"

const UDamageType* FDamageEvent::GetDamageTypeDefault() const
{
    UClass* cls = DamageTypeClass.Get() ? DamageTypeClass.Get() : UDamageType::StaticClass();
    return cls->GetDefaultObject<UDamageType>();
}

float FRadialDamageParams::GetDamageScale(float distanceFromEpicenter) const
{
    const float inner = FMath::Max(0.0f, InnerRadius);
    const float outer = FMath::Max(OuterRadius, inner);
    const float distance = FMath::Max(0.0f, distanceFromEpicenter);
    if (distance >= outer) return 0.0f;
    if (DamageFalloff == 0.0f || distance <= inner) return 1.0f;
    const float scale = 1.0f - (distance - inner) / (outer - inner);
    return FMath::Pow(scale, DamageFalloff);
}

float FRadialDamageEvent::GetClosestHitDistance(const AActor& victim) const
{
    return FVector::Dist(victim.GetActorLocation(), Origin);
}
