// AQFireDecalSpawnerActor: placed where fire hits a surface (by scripts, with the surface normal and
// the fire's momentum). It probes the surface around it, turns itself to it and places burn decals on
// the wall, the floor below and the ceiling above, or on the floor and a wall the fire runs into, and
// on walls it spawns the wall fire effect.
#pragma once

#include "Engine/Actor.h"
#include "Physics/EngineTypes.h"

class UPhysicalMaterial;
class UQDecalManager;

class AQFireDecalSpawnerActor : public AActor
{
    DECLARE_CLASS(AQFireDecalSpawnerActor, AActor)

public:
    explicit AQFireDecalSpawnerActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // All classes optional; decals need the fire system's decal manager.
    void ProcessSpawning(UClass* wallFireEffect, UClass* wallDecal, UClass* groundDecal, UClass* ceilingDecal);

    FVector m_spawnNormal = FVector::ZeroVector;
    FVector m_momentum = FVector::ZeroVector;
    AActor* m_spawnActor = nullptr;
    float m_groundToWallTraceArcRange = 120.0f;
    UPhysicalMaterial* m_physicalMaterial = nullptr;

private:
    struct FSurfaceProbe
    {
        FVector m_position = FVector::ZeroVector;
        FVector m_normal = FVector::ZeroVector;
        float m_size = 0.0f;
    };
    bool ProbeSurface(FSurfaceProbe& outProbe) const;
    // True when something stands beside the spawner on that side (or the surface ends there).
    bool ProbeSide(float turnDegrees) const;
    FVector GetSidewaysShift() const;
    void PlaceDecal(UQDecalManager* decals, UClass* decalClass, float size, const FVector& location, const FRotator& rotation,
                    const FVector& scale) const;
    bool Trace(FHitResult& outHit, const FVector& from, const FVector& to, ECollisionChannel channel) const;
};
