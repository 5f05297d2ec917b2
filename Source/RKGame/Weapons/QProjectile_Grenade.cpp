/*
 * Two separate paths run through this code: resolving a pickup class and setting off a blast.
 * PostInitializeComponents finds the class in memory or asks the content streamer for it, and
 * OnPickupBlueprintSpawned ends that request. SpawnPickupInternal uses the result, or loads
 * synchronously if the impact comes first; m_pickupToSpawn and m_pickupClassResolved are the state
 * these three share. ProcessExplosion gets one normal from GetExplosionSurfaceNormal and gives it
 * both to the pooled explosion actor and, on the server, to the multicast that spawns the decal
 * spawner.
 */
#include "Weapons/QProjectile_Grenade.h"

#include "Actor/QActorPoolManager.h"
#include "Actor/QDestructionActor.h"
#include "Actor/QFireDecalSpawnerActor.h"
#include "Actor/QInterface_Explosion.h"
#include "Components/QPhysicalMaterial.h"
#include "Components/SkeletalMeshComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "CoreGame/QRKGameSingleton.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "Inventory/QPickup.h"
#include "RKGameModule.h"
#include "Weapons/QThrownProjectileSetup.h"

IMPLEMENT_CLASS(AQProjectile_Grenade, "/Script/RKGame", CLASS_None)

namespace
{
// The re-trace of a blast on simple collision reaches this far before and beyond the grenade.
constexpr float GrenadeNormalTraceHalfLength = 30.0f;
// The square of 0.0001 units per second: at or below that speed the velocity gives no usable
// direction and is not normalized.
constexpr float GrenadeMinDirectionSizeSquared = 1.0e-8f;
}

AQProjectile_Grenade::AQProjectile_Grenade(const FObjectInitializer& init) : Super(init)
{
    // Blueprint classes store their changes to this component under its subobject name, so
    // renaming it would lose them.
    m_mesh = CreateDefaultSubobject<USkeletalMeshComponent>("QProjectileSkeletalMeshComponent");
    RootComponent = m_mesh;
    m_projectileMesh = m_mesh;
    m_projectileType = QPT_Grenade;
    QThrownProjectileSetup::SetupActor(*this);
    QThrownProjectileSetup::SetupRoot(*m_mesh, true);
}

void AQProjectile_Grenade::DeclareReflection(FClassBuilder& c)
{
    using T = AQProjectile_Grenade;
    c.Property("m_pickupToSpawn", &T::m_pickupToSpawn, CPF_Transient);
    c.Property("m_mesh", &T::m_mesh, CPF_InstancedReference);
    c.Property("m_gravityScaleQuickToss", &T::m_gravityScaleQuickToss, CPF_Edit);
    c.Function("ProcessExplosion", &T::ProcessExplosion, FUNC_BlueprintCallable);
    c.Function("OnGrenadePickupSpawned", &T::OnGrenadePickupSpawned, FUNC_Event);
    c.Function("OnPickupBlueprintSpawned", &T::OnPickupBlueprintSpawned);
}

// ---------------------------------------------------------------------------------------------
// launch and the pickup class

void AQProjectile_Grenade::Init(FRotator direction, bool isQuickThrow, bool replicate)
{
    Super::Init(direction, isQuickThrow, replicate);
    // Comes after Super::Init so that nothing set there replaces the toss's own scale. The member
    // starts at 0, which means flight without gravity until a class sets another value.
    if (isQuickThrow && m_projectileMovement) m_projectileMovement->ProjectileGravityScale = m_gravityScaleQuickToss;
}

void AQProjectile_Grenade::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // m_pickupClassResolved stays false here; SpawnPickupInternal tests for a null class itself
    // before it looks at the flag.
    if (m_pickupToSpawnClass.IsNull()) return;
    if (UClass* loaded = m_pickupToSpawnClass.Get())
    {
        m_pickupToSpawn = loaded;
        m_pickupClassResolved = true;
        return;
    }
    UQContentStreamer* streamer = UQRKGameSingleton::Get() ? UQEngineGameSingleton::GetContentStreamer() : nullptr;
    if (!streamer)
    {
        UE_LOG(LogQWeapon, Error, "AQProjectile_Grenade::PostInitializeComponents: no UQRKGameSingleton!");
        // The flag is still false on this path, which leaves the synchronous load in
        // SpawnPickupInternal as the fallback.
        return;
    }
    // The delegate is bound to the object, so it does not call into a grenade destroyed while the
    // load was running.
    streamer->RequestAsyncLoad(m_pickupToSpawnClass.ToStringReference(), FSimpleDelegate::CreateUObject(this, &AQProjectile_Grenade::OnPickupBlueprintSpawned),
                               FString("AQProjectile_Grenade::LoadPickupBlueprint"));
}

void AQProjectile_Grenade::OnPickupBlueprintSpawned()
{
    // Set before the outcome is known: true means the attempt is over, not that a class was found.
    // After a failed load SpawnPickupInternal therefore skips its blocking load and only logs.
    m_pickupClassResolved = true;
    if (UClass* loaded = m_pickupToSpawnClass.Get())
    {
        m_pickupToSpawn = loaded;
        return;
    }
    UE_LOG(LogQWeapon, Error, "AQProjectile_Grenade::PostInitializeComponents: unable to load m_pickupToSpawnClass '%s' for '%s'",
           *m_pickupToSpawnClass.ToStringReference().ToString(), *GetName());
}

// ---------------------------------------------------------------------------------------------
// the blast

FVector AQProjectile_Grenade::GetExplosionSurfaceNormal(const FHitResult& hitResult) const
{
    FVector normal = hitResult.ImpactNormal;
    const AActor* hitActor = hitResult.GetActor();
    UWorld* world = GetWorld();
    // The reported normal stands when there is no actor or world to trace with, or when the actor
    // wants its fire decals placed on complex collision.
    if (!hitActor || hitActor->bUseComplexCollisionForFireDecalPlacement || !world) return normal;
    FVector direction = GetVelocity();
    if (direction.SizeSquared() > GrenadeMinDirectionSizeSquared) direction.Normalize();
    const FVector origin = GetRootComponent() ? GetRootComponent()->GetComponentLocation() : GetActorLocation();
    // The false selects simple collision, and passing this keeps the trace from hitting the
    // grenade itself.
    FCollisionQueryParams params(FName("GrenadeExplosionNormal"), false, this);
    FHitResult simple;
    // A grenade at x = 100 flying along +X is traced from x = 70 to x = 130. Starting behind it
    // lets the trace meet a surface the grenade already touches. The first blocking body on the
    // channel supplies the normal, and it need not belong to the hit actor. With almost no
    // velocity the two ends nearly coincide, and if nothing is found the hit's normal is kept.
    if (world->LineTraceSingleByChannel(simple, origin - direction * GrenadeNormalTraceHalfLength, origin + direction * GrenadeNormalTraceHalfLength,
                                        ECC_WorldDynamic, params) &&
        simple.bBlockingHit)
        normal = simple.ImpactNormal;
    return normal;
}

void AQProjectile_Grenade::ProcessExplosion(FHitResult hitResult, UClass* explosion, UClass* explosionDecalSpawner, FName explosionName)
{
    if (!explosion) return;
    const FVector normal = GetExplosionSurfaceNormal(hitResult);
    const FTransform at(FQuat::Identity, hitResult.ImpactPoint, FVector(1.0f, 1.0f, 1.0f));
    AActor* blast = UQActorPoolManager::GetPooledActor(this, explosion, at);
    // Leaving here also skips the decal spawner, so there are no decals without an explosion
    // actor.
    if (!blast) return;
    APawn* instigator = GetInstigator();
    if (AQDestructionActor* destruction = Cast<AQDestructionActor>(blast))
    {
        if (IQInterface_Explosion* exploding = Cast<IQInterface_Explosion>(destruction))
        {
            // Filled before InitExplosion so that it can read them; a reused pooled actor could
            // otherwise still hold the values of its last blast. An actor that is no
            // AQDestructionActor, or lacks the interface, stays as the pool returned it.
            destruction->m_hitNormal = normal;
            destruction->m_hitActor = hitResult.GetActor();
            destruction->SetInstigator(instigator);
            exploding->InitExplosion(explosionName, instigator ? instigator->GetController() : nullptr, this);
        }
    }
    UWorld* world = GetWorld();
    if (world && world->IsServer() && explosionDecalSpawner)
    {
        if (!explosionDecalSpawner->IsChildOf(AActor::StaticClass()))
        {
            UE_LOG(LogQWeapon, Error, "AQProjectile_Grenade::ProcessExplosion: %s is no actor class; no decal spawner", *explosionDecalSpawner->GetName());
            return;
        }
        // Normal and velocity are taken on the server and sent along, so the receiving machines
        // need not work them out from their own copy of the grenade.
        MulticastCreateExplosionDecalSpawner(hitResult.ImpactPoint, normal, hitResult.GetActor(), hitResult.PhysMaterial.Get(), GetVelocity(),
                                             explosionDecalSpawner);
    }
}

void AQProjectile_Grenade::MulticastCreateExplosionDecalSpawner_Implementation(FVector location, FVector normal, AActor* actor, UPhysicalMaterial* physMaterial,
                                                                              FVector momentum, UClass* decalSpawnerBlueprint)
{
    // the server sends only actor classes; anything else arriving here is bad data, not ours to die of
    if (!decalSpawnerBlueprint || !decalSpawnerBlueprint->IsChildOf(AActor::StaticClass()))
    {
        UE_LOG(LogQWeapon, Error, "AQDestructableActor::MulticastProcessExplosion: Missing explosionDecalSpawner parameter.");
        return;
    }
    UWorld* world = GetWorld();
    if (!world) return;
    const FTransform at(FQuat::Identity, location, FVector(1.0f, 1.0f, 1.0f));
    // Spawning is deferred so that the fields below are in place before the spawner's construction
    // finishes and its play begins.
    AActor* spawner = world->SpawnActorDeferred<AActor>(decalSpawnerBlueprint, at);
    if (!spawner) return;
    if (AQFireDecalSpawnerActor* fireDecals = Cast<AQFireDecalSpawnerActor>(spawner))
    {
        fireDecals->m_spawnNormal = normal;
        fireDecals->m_spawnActor = actor;
        fireDecals->m_momentum = momentum;
        // Becomes null when the surface has no material or one of another class.
        fireDecals->m_physicalMaterial = Cast<UQPhysicalMaterial>(physMaterial);
    }
    // Stands outside the cast because an actor of any class that was spawned deferred remains
    // unfinished until this call.
    spawner->FinishSpawning(at);
}

// ---------------------------------------------------------------------------------------------
// the pickup

void AQProjectile_Grenade::SpawnPickupInternal(const FHitResult& hit, EQWeaponPhysicalReactionType reactionType)
{
    UWorld* world = GetWorld();
    if (!world || world->GetNetMode() == NM_Client) return;
    if (m_pickupToSpawnClass.IsNull())
    {
        UE_LOG(LogQWeapon, Warning, "AQProjectile::SpawnPickupInternal: no pickup class specified: %s", *GetName());
        return;
    }
    UClass* pickupClass = m_pickupToSpawn.Get();
    // Reached with the flag still false when the impact beats the asynchronous load or when no
    // streamer was available. The load below blocks the game thread, hence the warning.
    if (!pickupClass && !m_pickupClassResolved)
    {
        UE_LOG(LogQWeapon, Warning, "AQProjectile::SpawnPickupInternal: Sync load of projectile pickup is required: %s", *GetName());
        UQContentStreamer* streamer = UQEngineGameSingleton::Get() ? UQEngineGameSingleton::GetContentStreamer() : nullptr;
        UObject* loaded = streamer ? streamer->SynchronousLoad(m_pickupToSpawnClass.ToStringReference(), FName("AQProjectile_Grenade::SpawnPickupInternal"))
                                   : m_pickupToSpawnClass.LoadSynchronous();
        if (!loaded)
        {
            UE_LOG(LogQWeapon, Warning, "AQProjectile::SpawnPickupInternal: could not load m_pickUpToSpawnClass: %s for object: %s",
                   *m_pickupToSpawnClass.ToStringReference().ToString(), *GetName());
            // The flag is not set on this path, so a later call would try the load again.
            return;
        }
        UClass* loadedClass = Cast<UClass>(loaded);
        // A loaded object that is no actor class is stored as null. The attempt still counts as
        // resolved, and the check below reports the failure.
        m_pickupToSpawn = loadedClass && loadedClass->IsChildOf(AActor::StaticClass()) ? loadedClass : nullptr;
        m_pickupClassResolved = true;
        pickupClass = m_pickupToSpawn.Get();
    }
    if (!pickupClass)
    {
        UE_LOG(LogQWeapon, Warning, "AQProjectile::SpawnPickupInternal: loading of pickup class failed: %s", *GetName());
        return;
    }
    const float span = m_maxPickupPenetration - m_minPickupPenetration;
    // Picks a depth between the two limits: with 2 and 10, a draw of 16384 gives about 2 + 0.5 * 8
    // = 6 units. Equal limits give a fixed depth.
    const float depth = m_minPickupPenetration + static_cast<float>(FMath::Rand()) / 32767.0f * span;
    const FRotator rotation = GetRootComponent() ? GetRootComponent()->GetComponentRotation() : GetActorRotation();
    // The depth is measured along the root's forward axis, not along the surface normal.
    const FVector location = hit.Location + rotation.Vector() * depth;
    FActorSpawnParameters params;
    params.Instigator = GetInstigator();
    // The pickup is meant to start partly inside the surface, so an overlap must not block or
    // shift the spawn.
    params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AActor* spawned = world->SpawnActor(pickupClass, &location, &rotation, params);
    AQPickup* pickup = Cast<AQPickup>(spawned);
    UPrimitiveComponent* hitComponent = hit.GetComponent();
    if (spawned)
    {
        // Attaching needs a component with an owner; without one, an attaching hit is handled like
        // a loose one. Both ways of attaching keep the pose chosen above and follow the hit bone.
        if (reactionType == QPRT_Attach && hitComponent && hitComponent->GetOwner())
        {
            if (pickup) pickup->AttachPickup(hitComponent, hit.BoneName, pickup->GetActorLocation(), pickup->GetActorRotation());
            else if (spawned->GetRootComponent())
                spawned->GetRootComponent()->AttachToComponent(hitComponent, FAttachmentTransformRules::KeepWorldTransform, hit.BoneName);
        }
        else if (pickup)
        {
            pickup->SetIsPhysicalised(true);
        }
        else
        {
            spawned->SetReplicateMovement(true);
        }
        if (pickup) pickup->m_destroyWhenPickedUp = true;
    }
    // Also raised when SpawnActor returned null, so handlers must check the actor. The early
    // returns above do not raise it.
    OnGrenadePickupSpawned(spawned, hit);
}
