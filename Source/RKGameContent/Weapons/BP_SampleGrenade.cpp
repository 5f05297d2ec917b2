/*
 * Carries a grenade from the hand to the blast. ABP_SampleGrenade's throwing component names the
 * projectile class, and the projectile answers its first stopping impact on the server by passing
 * the explosion class, the decal spawner class and a name to ProcessExplosion. The explosion does
 * its work in InitExplosion: radial damage, ground fire, then a timer that ends in ReturnToPool.
 * Blast actors are pooled, so their members can carry over from one use to the next.
 */
#include "Weapons/BP_SampleGrenade.h"

#include "Actor/QActorPoolManager.h"
#include "Actor/QFireDecalSpawnerActor.h"
#include "Components/SkeletalMeshComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Weapons/SampleThrowableMesh.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "FireManager/QFireManager.h"
#include "GameFramework/Controller.h"
#include "GameFramework/GameplayStatics.h"
#include "Weapons/Components/QWeaponComponentThrowing.h"

IMPLEMENT_CLASS(ABP_SampleGrenadeExplosion, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleGrenadeExplosion, "/Game/Blueprints/Weapons/BP_SampleGrenadeExplosion")
IMPLEMENT_CLASS(ABP_SampleGrenadeProjectile, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleGrenadeProjectile, "/Game/Blueprints/Weapons/BP_SampleGrenadeProjectile")
IMPLEMENT_CLASS(UBP_SampleGrenadeItem, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleGrenadeItem, "/Game/Blueprints/Items/BP_SampleGrenadeItem")
IMPLEMENT_CLASS(ABP_SampleGrenade, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleGrenade, "/Game/Blueprints/Weapons/BP_SampleGrenade")

const FName ABP_SampleGrenadeProjectile::ExplosionName("SampleFrag");

// ---------------------------------------------------------------------------------------------
// the blast

ABP_SampleGrenadeExplosion::ABP_SampleGrenadeExplosion(const FObjectInitializer& init) : Super(init) {}

void ABP_SampleGrenadeExplosion::DeclareReflection(FClassBuilder& c)
{
    using T = ABP_SampleGrenadeExplosion;
    c.Property("m_damage", &T::m_damage, CPF_Edit);
    c.Property("m_damageRadius", &T::m_damageRadius, CPF_Edit);
    c.Property("m_fireDamage", &T::m_fireDamage, CPF_Edit);
    c.Property("m_lifetime", &T::m_lifetime, CPF_Edit);
    c.Function("ReturnToPool", &T::ReturnToPool);
}

// The count and the name are recorded on whichever machine this runs; damage, fire and the timer
// need a world and authority. The origin is the actor's own location, so the blast must be in
// place before this is called.
void ABP_SampleGrenadeExplosion::InitExplosion(FName explosionName, AController* instigator, AActor* damageCauser)
{
    ++m_explosionCount;
    m_lastExplosionName = explosionName;
    UWorld* world = GetWorld();
    if (!world || !HasAuthority()) return;
    const FVector origin = GetActorLocation();
    TArray<AActor*> ignored;
    // The ignore list is passed empty, so this call exempts nobody by name, the instigator's pawn
    // included.
    UGameplayStatics::ApplyRadialDamage(this, m_damage, origin, m_damageRadius, UQDamageType::StaticClass(), ignored, damageCauser, instigator);
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    // Ground fire is optional: with another kind of game state, or no fire manager, only this step
    // is skipped, and the damage and the return to the pool still happen. Without an instigator
    // the fire is started with a null pawn.
    if (gameState && gameState->m_fireManager)
        gameState->m_fireManager->DoFireDamageAtPosition(origin, m_fireDamage, m_damageRadius, instigator ? instigator->GetPawn() : nullptr);
    // A timer with a rate of zero or less is cleared instead of started, which would keep the
    // blast out of the pool for good. The floor prevents that: a lifetime of 0 becomes 0.01, while
    // the default 3 stays 3. The timer does not loop, and setting it again on the same handle
    // replaces a pending one.
    world->GetTimerManager().SetTimer(m_returnTimer, this, &ABP_SampleGrenadeExplosion::ReturnToPool, FMath::Max(m_lifetime, 0.01f), false);
}

void ABP_SampleGrenadeExplosion::ReturnToPool()
{
    // This method is also registered for reflection, so it checks authority itself instead of
    // relying on the timer having been set on the server.
    if (HasAuthority()) UQActorPoolManager::ReleasePooledActor(this, this);
}

// ---------------------------------------------------------------------------------------------
// the projectile

ABP_SampleGrenadeProjectile::ABP_SampleGrenadeProjectile(const FObjectInitializer& init) : Super(init)
{
    if (m_mesh) m_mesh->SkeletalMesh = GetSampleThrowableMesh();
    // nothing is left of it to pick up
    m_canSpawnPickup = false;
    m_gravityScaleQuickToss = 1.0f;
    m_gravityScaleNoTarget = 1.0f;
}

void ABP_SampleGrenadeProjectile::DeclareReflection(FClassBuilder& c)
{
    c.ImplementsScriptEvent("ReceiveProjectileImpacted");
}

void ABP_SampleGrenadeProjectile::ReceiveProjectileImpacted(const FHitResult& hitResult, bool pickupSpawned, EQWeaponPhysicalReactionType reactionType)
{
    // The base handles each impact first, on clients and for pass-through hits too; the test below
    // holds back only the explosion.
    Super::ReceiveProjectileImpacted(hitResult, pickupSpawned, reactionType);
    // the server sets it off; clients see the blast's marks through the decal spawner it sends
    const UWorld* world = GetWorld();
    // A pass-through hit returns before the flag is set, so a grenade that goes through one thing
    // can still explode at the next that stops it.
    if (m_hasExploded || reactionType == QPRT_PassThrough || !world || !world->IsServer()) return;
    // Set before ProcessExplosion, so that a further impact reported during or after it cannot set
    // off a second blast.
    m_hasExploded = true;
    ProcessExplosion(hitResult, ABP_SampleGrenadeExplosion::StaticClass(), AQFireDecalSpawnerActor::StaticClass(), ExplosionName);
}

// ---------------------------------------------------------------------------------------------
// the item and the weapon

UBP_SampleGrenadeItem::UBP_SampleGrenadeItem(const FObjectInitializer& init) : Super(init)
{
    m_isStackable = true;
}

ABP_SampleGrenade::ABP_SampleGrenade(const FObjectInitializer& init) : Super(init)
{
    m_weaponType = QWT_SpecialWeapon;
    m_rpgWeaponId = FName("SampleGrenade");
    m_throwing = CreateDefaultSubobject<UQWeaponComponentThrowing>("Throwing");
    m_throwing->m_thrownProjectile = ABP_SampleGrenadeProjectile::StaticClass();
    // Zero here agrees with m_canSpawnPickup = false in the projectile; to let a grenade be picked
    // up again, look at both.
    m_throwing->m_chanceToSpawnPickup = 0.0f;
}

void ABP_SampleGrenade::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_throwing", &ABP_SampleGrenade::m_throwing, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.ImplementsScriptEvent("OnWeaponActivated");
}

void ABP_SampleGrenade::OnWeaponActivated()
{
    if (GetActiveThrowingComponent() != m_throwing) ActivateComponentThrowing(m_throwing);
}
