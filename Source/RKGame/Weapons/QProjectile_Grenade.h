// AQProjectile_Grenade: a thrown explosive. Its script calls ProcessExplosion when it goes off: the
// grenade takes an explosion actor from the actor pool at the impact point, hands it the surface
// normal, the hit actor, its instigator and the explosion's name (what the blast does is the
// explosion actor's business), and the server has every machine spawn the explosion's fire-decal
// spawner there. A grenade may leave a pickup where it lands; its class is resolved ahead of time so
// that an impact need not load it. A quick toss flies with its own gravity scale.
#pragma once

#include "Net/RemoteCall.h"
#include "Weapons/QProjectile.h"

class UPhysicalMaterial;
class USkeletalMeshComponent;

class AQProjectile_Grenade : public AQProjectile
{
    DECLARE_CLASS(AQProjectile_Grenade, AQProjectile)

public:
    explicit AQProjectile_Grenade(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Starts resolving the pickup class (asynchronously unless it is in memory).
    void PostInitializeComponents() override;
    // A quick toss flies with m_gravityScaleQuickToss.
    void Init(FRotator direction, bool isQuickThrow, bool replicate) override;
    // The server's pickup: an actor of the resolved class a random depth behind the hit, stuck to an
    // attaching surface or falling freely.
    void SpawnPickupInternal(const FHitResult& hit, EQWeaponPhysicalReactionType reactionType) override;

    // The blast. explosion and explosionDecalSpawner [opt]: without explosion nothing happens.
    void ProcessExplosion(FHitResult hitResult, UClass* explosion, UClass* explosionDecalSpawner, FName explosionName);
    // The normal the blast is oriented by: the hit's, or on simple collision of an actor that asks for
    // it, the normal a short trace along the flight finds.
    FVector GetExplosionSurfaceNormal(const FHitResult& hitResult) const;
    DECLARE_MULTICAST_RPC(MulticastCreateExplosionDecalSpawner, Reliable, FVector, location, FVector, normal, AActor*, actor, UPhysicalMaterial*,
                          physMaterial, FVector, momentum, UClass*, decalSpawnerBlueprint)
    // Script event: the pickup was spawned (pickupSpawned [opt]).
    virtual void OnGrenadePickupSpawned(AActor* pickupSpawned, FHitResult surfaceHitResult) {}
    // Completion of the asynchronous pickup class load.
    void OnPickupBlueprintSpawned();
    bool IsPickupClassResolved() const { return m_pickupClassResolved; }

    TSubclassOf<AActor> m_pickupToSpawn;     // resolved m_pickupToSpawnClass
    USkeletalMeshComponent* m_mesh = nullptr;  // default subobject, the root
    float m_gravityScaleQuickToss = 0.0f;

private:
    bool m_pickupClassResolved = false;  // the resolution ended (with or without a class)
};
