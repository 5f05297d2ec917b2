/*
 * Turns a thrown weapon's impact into a resting pose, and then into loot or an attached
 * projectile. GetImpactTransform is the shared step: it decides whether the weapon sticks and
 * returns the pose, with the component to attach to if there is one. SpawnPickupInternal uses both
 * to register dynamic loot, does nothing on clients, and needs m_instigatorWeapon set before the
 * impact. ReceiveProjectileImpacted uses them to move and attach the projectile itself when no
 * loot was spawned.
 */
#include "Weapons/QProjectile_MeleeWeapon.h"

#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/World.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Loot/QDynamicLootPosition.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootManager.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Weapons/QThrownProjectileSetup.h"

IMPLEMENT_CLASS(AQProjectile_MeleeWeapon, "/Script/RKGame", CLASS_None)

namespace
{
constexpr float ThrownWeaponCapsuleSize = 20.0f;
constexpr float ThrownWeaponMinVelocitySizeSquared = 1.0e-8f;
}

AQProjectile_MeleeWeapon::AQProjectile_MeleeWeapon(const FObjectInitializer& init) : Super(init)
{
    m_capsuleComponent = CreateDefaultSubobject<UCapsuleComponent>("CollisionCylinder");
    // Equal radius and half height make the capsule a sphere of 20 units, so collision does not
    // depend on how the weapon is turned.
    m_capsuleComponent->SetCapsuleSize(ThrownWeaponCapsuleSize, ThrownWeaponCapsuleSize, false);
    RootComponent = m_capsuleComponent;
    m_projectileMesh = nullptr;
    m_projectileType = QPT_Weapon;
    QThrownProjectileSetup::SetupActor(*this);
    QThrownProjectileSetup::SetupRoot(*m_capsuleComponent, false);
}

void AQProjectile_MeleeWeapon::DeclareReflection(FClassBuilder& c)
{
    using T = AQProjectile_MeleeWeapon;
    c.Property("m_attachOnImpact", &T::m_attachOnImpact, CPF_Edit);
    c.Property("m_impactOffset", &T::m_impactOffset, CPF_Edit);
    c.Property("m_impactVelocityModifier", &T::m_impactVelocityModifier, CPF_Edit);
    c.Property("m_capsuleComponent", &T::m_capsuleComponent, CPF_InstancedReference);
    c.Property("m_instigatorWeapon", &T::m_instigatorWeapon, CPF_Transient);
}

void AQProjectile_MeleeWeapon::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // The constructor has no mesh to point at; one added by a derived class can be found only once
    // the components exist. The result is null if there is none.
    m_projectileMesh = FindComponentByClass<USkeletalMeshComponent>();
}

void AQProjectile_MeleeWeapon::GetImpactTransform(const FHitResult& hit, bool keepInPlace, FTransform& r_pose, UPrimitiveComponent*& r_component) const
{
    const USceneComponent* root = GetRootComponent();
    const FVector here = root ? root->GetComponentLocation() : GetActorLocation();
    const FRotator facing = root ? root->GetComponentRotation() : GetActorRotation();
    r_component = nullptr;
    const AQPawn* hitPawn = Cast<AQPawn>(hit.GetActor());
    // r_component is already null here, which tells callers not to attach. A destroyed body part
    // counts as no hold, since the struck part is gone.
    if (!m_attachOnImpact || keepInPlace || (hitPawn && hitPawn->m_bodyPartDestroyedByLastHit))
    {
        r_pose = FTransform(facing.Quaternion(), here, FVector(1.0f, 1.0f, 1.0f));
        return;
    }
    const FRotator normalRotation = (-FVector(hit.ImpactNormal)).Rotation();
    FVector velocity = GetVelocity();
    if (velocity.SizeSquared() > ThrownWeaponMinVelocitySizeSquared) velocity.Normalize();
    const FRotator flight = velocity.Rotation();
    // Pitch follows the surface and yaw follows the flight. On a floor the reversed normal points
    // straight down, giving pitch -90 and no meaningful yaw; a throw heading 45 degrees then
    // yields (-90, 45, 0), so the weapon still faces the way it flew.
    const FRotator impactFrame(normalRotation.Pitch, flight.Yaw, normalRotation.Roll);
    const FRotator rotation(impactFrame.Pitch + m_meshRotationOffset.Pitch, impactFrame.Yaw + m_meshRotationOffset.Yaw,
                            impactFrame.Roll + m_meshRotationOffset.Roll);
    // The offset is turned by the impact frame without m_meshRotationOffset, so changing the mesh
    // rotation does not move the weapon. On a floor, an offset of (10, 0, 0) puts it 10 units
    // below the impact point.
    r_pose = FTransform(rotation.Quaternion(), hit.ImpactPoint + impactFrame.RotateVector(m_impactOffset), FVector(1.0f, 1.0f, 1.0f));
    r_component = hit.GetComponent();
}

void AQProjectile_MeleeWeapon::ReceiveProjectileImpacted(const FHitResult& hitResult, bool pickupSpawned, EQWeaponPhysicalReactionType reactionType)
{
    Super::ReceiveProjectileImpacted(hitResult, pickupSpawned, reactionType);
    // Spawned loot already stands for the weapon, so sticking the projectile as well would show it
    // twice.
    if (pickupSpawned || reactionType != QPRT_Attach) return;
    FTransform pose;
    UPrimitiveComponent* component = nullptr;
    GetImpactTransform(hitResult, false, pose, component);
    // The move comes first because the attachment keeps the world transform it finds.
    SetActorLocationAndRotation(pose.GetLocation(), pose.GetRotation().Rotator());
    if (component && GetRootComponent()) GetRootComponent()->AttachToComponent(component, FAttachmentTransformRules::KeepWorldTransform, hitResult.BoneName);
}

void AQProjectile_MeleeWeapon::SpawnPickupInternal(const FHitResult& hit, EQWeaponPhysicalReactionType reactionType)
{
    UWorld* world = GetWorld();
    if (!world || world->GetNetMode() == NM_Client || !m_instigatorWeapon) return;
    FTransform pose;
    UPrimitiveComponent* component = nullptr;
    // Any reaction other than an attach asks for the current pose and gets no component back.
    GetImpactTransform(hit, reactionType != QPRT_Attach, pose, component);
    UQLootManager* lootManager = UQLootManager::GetInstance(this);
    if (!lootManager)
    {
        UE_LOG(LogQInventory, Error, "UQInventoryItem::SpawnPickup: No loot manager!");
        return;
    }
    FQDynamicLootPosition position;
    position.m_lootTransform = pose;
    position.m_onlyOneItem = true;

    FQLootDefinition definition;
    UQContentStreamer* streamer = UQEngineGameSingleton::Get() ? UQEngineGameSingleton::GetContentStreamer() : nullptr;
    const FStringAssetReference& pickupPath = m_instigatorWeapon->m_pickupToSpawn.ToStringReference();
    UObject* loaded = m_instigatorWeapon->m_pickupToSpawn.Get();
    if (!loaded && !pickupPath.IsNull())
        loaded = streamer ? streamer->SynchronousLoad(pickupPath, FName("AQProjectile_MeleeWeapon::SpawnPickupInternal")) : pickupPath.TryLoad();
    UClass* pickupClass = Cast<UClass>(loaded);
    definition.SetLootActorAsset(pickupClass && pickupClass->IsChildOf(AActor::StaticClass()) ? pickupClass : nullptr);
    m_instigatorWeapon->FillRepData(definition.m_lootItemSetup);
    // Written after FillRepData so that the loot holds one weapon whatever count the item
    // reported.
    definition.m_lootItemSetup.m_itemCount = 1;

    AActor* attachActor = component ? component->GetOwner() : nullptr;
    if (attachActor)
    {
        position.m_owningActor = attachActor;
        position.m_lootAttachBone = hit.BoneName;
        position.m_physicaliseActor = false;
        // Attached loot is placed relative to the bone: with an unrotated, unscaled bone at x =
        // 100 and a pose at x = 120, it is stored at x = 20 and follows the bone from there.
        position.m_lootTransform = pose.GetRelativeTransform(component->GetSocketTransform(hit.BoneName));
    }
    else if (!m_attachOnImpact)
    {
        position.m_physicaliseActor = true;
        // At the default modifier of 0.25, a weapon flying at 800 units per second drops with 200.
        position.m_initialVelocity = GetVelocity() * m_impactVelocityModifier;
    }
    const int32 lootID = lootManager->AddDynamicLoot(position, definition);
    if (lootID == -1)
    {
        UE_LOG(LogQWeapon, Warning, "AQProjectile_MeleeWeapon::SpawnPickupInternal: Failed to spawn dynamic loot for %s", *GetName());
        return;
    }
    // Both notifications need a valid loot ID, so they come after the -1 check; the script event
    // runs before the delegate's listeners.
    OnPickupSpawned(hit, lootID);
    OnPickupSpawnedDelegate.Broadcast(lootID);
}
