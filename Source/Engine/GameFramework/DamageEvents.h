// Damage events: what a hit carries to TakeDamage. The base event has only the damage type; the point
// event adds where and from which direction a single hit struck, the radial event the explosion's
// origin, its fall-off parameters and the components it reached. TakeDamage tells them apart by class
// id (IsOfType), so a game event that derives from one of them answers for its own id and its bases'.
// GetBestHitInfo gives damage handling one hit and impulse direction whatever the event carried.
#pragma once

#include "Core/Math/Vector_NetQuantizeNormal.h"
#include "CoreUObject/CoreUObject.h"
#include "GameFramework/DamageType.h"
#include "Physics/HitResult.h"

class AActor;
class UPackageMap;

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
    // The hit to react to and the direction to push: without hit information, the victim's centre
    // (blocking, facing the instigator) and the direction from the instigator to it.
    virtual void GetBestHitInfo(const AActor* hitActor, const AActor* hitInstigator, FHitResult& outHitInfo, FVector& outImpulseDir) const;
    // As a remote-call parameter the base event travels alone (a derived event is sliced to it): its
    // damage type class, read back as none when it is not a damage type.
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);

    TSubclassOf<UDamageType> DamageTypeClass;
};

struct FPointDamageEvent : public FDamageEvent
{
    static constexpr int32 ClassID = 1;

    FPointDamageEvent() = default;
    FPointDamageEvent(float damage, const FHitResult& hitInfo, const FVector& shotDirection, TSubclassOf<UDamageType> damageTypeClass)
        : FDamageEvent(damageTypeClass), Damage(damage), ShotDirection(shotDirection), HitInfo(hitInfo) {}

    int32 GetTypeID() const override { return ClassID; }
    bool IsOfType(int32 id) const override { return id == ClassID || FDamageEvent::IsOfType(id); }
    // The hit, pushed along the shot.
    void GetBestHitInfo(const AActor* hitActor, const AActor* hitInstigator, FHitResult& outHitInfo, FVector& outImpulseDir) const override;

    float Damage = 0.0f;
    // The stability damage this hit does; -1 (or anything not above -1) derives it from Damage.
    float m_stabilityDamage = -1.0f;
    // Unit direction the shot travelled.
    FVector_NetQuantizeNormal ShotDirection;
    FHitResult HitInfo;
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
    // The first component hit, pushed away from the origin (the base event's answer without hits).
    void GetBestHitInfo(const AActor* hitActor, const AActor* hitInstigator, FHitResult& outHitInfo, FVector& outImpulseDir) const override;

    // Distance from the origin to where the explosion reached the victim: the closest component
    // hit's impact point, or the victim's location when no trace was made.
    float GetClosestHitDistance(const AActor& victim) const;

    FRadialDamageParams Params;
    FVector Origin = FVector::ZeroVector;
    // The victim's components the explosion reached (empty when no trace was made).
    TArray<FHitResult> ComponentHits;
};
