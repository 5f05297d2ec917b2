// Damage events: what a hit carries to TakeDamage. The base event has only the damage type; the point
// event adds where and from which direction a single hit struck, the radial event the explosion's
// origin, its fall-off parameters and the components it reached. TakeDamage tells them apart by class
// id (IsOfType), so a game event that derives from one of them answers for its own id and its bases'.
//
// The hit records themselves (FHitResult) belong to the physics layer. Until that type is part of the
// platform the events hold them by shared pointer, which can be copied without the type being known;
// once it is, they become the value members HitInfo and ComponentHits.
#pragma once

#include "Core/Math/Vector_NetQuantizeNormal.h"
#include "Core/Templates/SharedPointer.h"
#include "CoreUObject/CoreUObject.h"
#include "GameFramework/DamageType.h"

class AActor;
struct FHitResult;

struct FDamageEvent
{
    static constexpr int32 ClassID = 0;

    FDamageEvent() = default;
    explicit FDamageEvent(TSubclassOf<UDamageType> damageTypeClass) : DamageTypeClass(damageTypeClass) {}
    virtual ~FDamageEvent() = default;

    virtual int32 GetTypeID() const { return ClassID; }
    virtual bool IsOfType(int32 id) const { return id == ClassID; }
    // The damage type's default object: the settings of this kind of damage.
    const UDamageType* GetDamageTypeDefault() const;

    TSubclassOf<UDamageType> DamageTypeClass;
};

struct FPointDamageEvent : public FDamageEvent
{
    static constexpr int32 ClassID = 1;

    FPointDamageEvent() = default;
    FPointDamageEvent(float damage, const TSharedPtr<const FHitResult>& hitInfo, const FVector& shotDirection,
                      TSubclassOf<UDamageType> damageTypeClass)
        : FDamageEvent(damageTypeClass), Damage(damage), ShotDirection(shotDirection), HitInfo(hitInfo) {}

    int32 GetTypeID() const override { return ClassID; }
    bool IsOfType(int32 id) const override { return id == ClassID || FDamageEvent::IsOfType(id); }

    float Damage = 0.0f;
    // The stability damage this hit does; -1 (or anything not above -1) derives it from Damage.
    float m_stabilityDamage = -1.0f;
    // Unit direction the shot travelled.
    FVector_NetQuantizeNormal ShotDirection;
    // The hit, when the shooter traced one (null otherwise).
    TSharedPtr<const FHitResult> HitInfo;
};

// How an explosion's damage falls off with distance.
struct FRadialDamageParams
{
    FRadialDamageParams() = default;
    FRadialDamageParams(float baseDamage, float minimumDamage, float innerRadius, float outerRadius, float damageFalloff)
        : BaseDamage(baseDamage), MinimumDamage(minimumDamage), InnerRadius(innerRadius), OuterRadius(outerRadius), DamageFalloff(damageFalloff) {}
    FRadialDamageParams(float baseDamage, float radius)
        : BaseDamage(baseDamage), OuterRadius(radius) {}

    // 1 inside the inner radius (or without fall-off), 0 at or beyond the outer radius, in between
    // (1 - (d - inner) / (outer - inner)) ^ DamageFalloff. Negative radii and distances count as 0,
    // an outer radius below the inner one as the inner one.
    float GetDamageScale(float distanceFromEpicenter) const;
    float GetMaxRadius() const { return FMath::Max(InnerRadius, OuterRadius); }

    float BaseDamage = 0.0f;
    float MinimumDamage = 0.0f;
    float InnerRadius = 0.0f;
    float OuterRadius = 0.0f;
    float DamageFalloff = 1.0f;
};

struct FRadialDamageEvent : public FDamageEvent
{
    static constexpr int32 ClassID = 2;

    int32 GetTypeID() const override { return ClassID; }
    bool IsOfType(int32 id) const override { return id == ClassID || FDamageEvent::IsOfType(id); }

    // Distance from the origin to where the explosion reached the victim: the closest component hit
    // once the hits carry impact points; until then the victim's location.
    float GetClosestHitDistance(const AActor& victim) const;

    FRadialDamageParams Params;
    FVector Origin = FVector::ZeroVector;
    // The victim's components the explosion reached (empty when no trace was made).
    TArray<TSharedPtr<const FHitResult>> ComponentHits;
};
