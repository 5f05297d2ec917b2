/*
 * Turns a thrown bottle into a patch of acid with a limited life. Activating the weapon activates
 * its throwing component, which names the projectile class; the projectile's first stopping impact
 * on the server hands the acid class to ProcessExplosion. The acid actor starts itself when it is
 * taken from the pool, and a server timer ends it.
 */
#include "Weapons/BP_SampleAcidBottle.h"

#include "Components/SkeletalMeshComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Weapons/SampleThrowableMesh.h"
#include "Engine/World.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "Weapons/Components/QWeaponComponentThrowing.h"

IMPLEMENT_CLASS(ABP_SampleAcidPool, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleAcidPool, "/Game/Blueprints/Weapons/BP_SampleAcidPool")
IMPLEMENT_CLASS(ABP_SampleAcidProjectile, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleAcidProjectile, "/Game/Blueprints/Weapons/BP_SampleAcidProjectile")
IMPLEMENT_CLASS(UBP_SampleAcidBottleItem, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleAcidBottleItem, "/Game/Blueprints/Items/BP_SampleAcidBottleItem")
IMPLEMENT_CLASS(ABP_SampleAcidBottle, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleAcidBottle, "/Game/Blueprints/Weapons/BP_SampleAcidBottle")

ABP_SampleAcidPool::ABP_SampleAcidPool(const FObjectInitializer& init) : Super(init)
{
    // At 15 damage a second for 8 seconds, a full stay in the acid adds up to 120 before any
    // scaling.
    m_surfaceAcidLifeTime = 8.0f;
    m_overlapDamagePerSec = 15.0f;
    m_damageRadius = 256.0f;
}

void ABP_SampleAcidPool::OnTakenFromPool()
{
    Super::OnTakenFromPool();
    // Comes before the authority test, so that the acid starts on clients too; only the timer that
    // ends it is the server's.
    StartAcid();
    UWorld* world = GetWorld();
    if (!world || !HasAuthority()) return;
    FTimerHandle ignored;
    // SetTimer sets no timer for a rate of zero or less, so without the lower bound a zero
    // lifetime would leave the acid lying for good. The weak lambda drops the call if the actor is
    // gone by then.
    world->GetTimerManager().SetTimer(ignored, FTimerDelegate::CreateWeakLambda(this, [this]() { StopAcid(); }), FMath::Max(m_surfaceAcidLifeTime, 0.01f),
                                      false);
}

ABP_SampleAcidProjectile::ABP_SampleAcidProjectile(const FObjectInitializer& init) : Super(init)
{
    if (m_mesh) m_mesh->SkeletalMesh = GetSampleThrowableMesh();
    // the bottle is thrown at a point; its launch speed is the projectile movement's
    if (m_projectileMovement) m_projectileMovement->InitialSpeed = 1500.0f;
    m_gravityScaleNoTarget = 1.0f;
}

void ABP_SampleAcidProjectile::DeclareReflection(FClassBuilder& c)
{
    c.ImplementsScriptEvent("ReceiveProjectileImpacted");
}

void ABP_SampleAcidProjectile::ReceiveProjectileImpacted(const FHitResult& hitResult, bool pickupSpawned, EQWeaponPhysicalReactionType reactionType)
{
    Super::ReceiveProjectileImpacted(hitResult, pickupSpawned, reactionType);
    const UWorld* world = GetWorld();
    // A pass-through impact returns without using up the break: a bottle that goes through one
    // thing and then hits a wall breaks at the wall.
    if (m_hasBroken || reactionType == QPRT_PassThrough || !world || !world->IsServer()) return;
    // Set before the explosion, so that a further impact reported meanwhile or later cannot leave
    // a second pool.
    m_hasBroken = true;
    ProcessExplosion(hitResult, ABP_SampleAcidPool::StaticClass(), nullptr);
}

UBP_SampleAcidBottleItem::UBP_SampleAcidBottleItem(const FObjectInitializer& init) : Super(init)
{
    m_isStackable = true;
}

ABP_SampleAcidBottle::ABP_SampleAcidBottle(const FObjectInitializer& init) : Super(init)
{
    m_weaponType = QWT_SpecialWeapon;
    m_rpgWeaponId = FName("SampleAcidBottle");
    m_throwing = CreateDefaultSubobject<UQWeaponComponentThrowing>("Throwing");
    m_throwing->m_thrownProjectile = ABP_SampleAcidProjectile::StaticClass();
    // A bottle that breaks leaves nothing to pick up.
    m_throwing->m_chanceToSpawnPickup = 0.0f;
}

void ABP_SampleAcidBottle::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_throwing", &ABP_SampleAcidBottle::m_throwing, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.ImplementsScriptEvent("OnWeaponActivated");
}

void ABP_SampleAcidBottle::OnWeaponActivated()
{
    // A component that is already active is left alone, so repeated activation does not start it
    // again.
    if (GetActiveThrowingComponent() != m_throwing) ActivateComponentThrowing(m_throwing);
}
