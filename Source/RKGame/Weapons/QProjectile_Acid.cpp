/*
 * Sets up the acid projectile and answers its two events, with all flight and hit detection left
 * to the base class. A hit goes straight to ReceiveProjectileImpacted, and ProcessExplosion turns
 * a given class into one pooled actor.
 */
#include "Weapons/QProjectile_Acid.h"

#include "Actor/QActorPoolManager.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "Weapons/QThrownProjectileSetup.h"

IMPLEMENT_CLASS(AQProjectile_Acid, "/Script/RKGame", CLASS_None)

AQProjectile_Acid::AQProjectile_Acid(const FObjectInitializer& init) : Super(init)
{
    m_mesh = CreateDefaultSubobject<USkeletalMeshComponent>("QProjectileSkeletalMeshComponent");
    RootComponent = m_mesh;
    m_projectileMesh = m_mesh;
    m_canSpawnPickup = false;
    // Super(init) has run by now, so a movement component made by the base class can be adjusted
    // here.
    if (m_projectileMovement) m_projectileMovement->InitialSpeed = 50.0f;
    QThrownProjectileSetup::SetupActor(*this);
    QThrownProjectileSetup::SetupRoot(*m_mesh, true);
}

void AQProjectile_Acid::DeclareReflection(FClassBuilder& c)
{
    using T = AQProjectile_Acid;
    c.Property("m_mesh", &T::m_mesh, CPF_InstancedReference);
    c.Property("m_gravityScaleQuickToss", &T::m_gravityScaleQuickToss, CPF_Edit);
    c.Function("ProcessExplosion", &T::ProcessExplosion, FUNC_BlueprintCallable);
}

void AQProjectile_Acid::OnProjectileHaveBeenHit(const FHitResult& hitResult)
{
    // The arguments are fixed: no pickup was spawned, and the reaction is a stop whatever surface
    // was hit.
    ReceiveProjectileImpacted(hitResult, false, QPRT_StopMovement);
}

void AQProjectile_Acid::ProcessExplosion(FHitResult hitResult, UClass* explosion, UClass* /*explosionDecalSpawner*/)
{
    if (!explosion) return;
    // Identity rotation keeps the actor upright in world space, even on a wall or slope.
    UQActorPoolManager::GetPooledActor(this, explosion, FTransform(FQuat::Identity, hitResult.ImpactPoint, FVector(1.0f, 1.0f, 1.0f)));
}
