/*
 * Sets up the projectile tests' actors in their constructors, so spawning a class is enough to get
 * a working bolt, slab or shooter. The crossbow's shooting component names the bolt class and the
 * bolt names its pickup class, which links a shot to what it may leave behind. Each bolt adds the
 * impacts it is told of to its own list, for the tests to read back.
 */
#include "RKGame/Weapons/ProjectileTestSupport.h"

#include "Inventory/QInventoryItem_Ammo.h"
#include "Weapons/Components/QWeaponComponentDamage.h"

IMPLEMENT_CLASS(UQTestGlassMaterial, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestStopMaterial, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBoltPickup, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBolt, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBoltSlab, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestGlassSlab, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestStopSlab, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProjectileShooting, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestCrossbow, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBoltShooterAI, "/Script/RKGameTests", CLASS_None)

AQTestBoltPickup::AQTestBoltPickup(const FObjectInitializer& init) : Super(init)
{
    m_inventoryItemRepData.m_itemBlueprintAsset = UQInventoryItem_Ammo::StaticClass();
}

AQTestBolt::AQTestBolt(const FObjectInitializer& init) : Super(init)
{
    m_body = CreateDefaultSubobject<UBoxComponent>("Body");
    SetRootComponent(m_body);
    // Half sizes: 5, 1 and 1 make a box 10 long on X and 2 across.
    m_body->SetBoxExtent(FVector(5.0f, 1.0f, 1.0f), false);
    m_body->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    m_body->SetCollisionResponseToAllChannels(ECR_Block);
    SetupRootCollision(*m_body);
    m_damage = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
    m_damage->m_damageType = UQTestBluntDamageType::StaticClass();
    m_damage->m_damage = 30.0f;
    m_damage->m_damagePlayerVsAI = 30.0f;
    m_damage->m_criticalHitChance = 0.0f;
    m_damageComponent = m_damage;
    m_pickupToSpawnClass = TAssetSubclassOf<AActor>(AQTestBoltPickup::StaticClass());
}

void AQTestBolt::ReceiveProjectileImpacted(const FHitResult& hitResult, bool pickupSpawned, EQWeaponPhysicalReactionType reactionType)
{
    // The record holds the struck actor weakly, so it neither keeps that actor alive nor dangles
    // once it is destroyed.
    m_impacts.Add({hitResult.Actor, pickupSpawned, reactionType});
}

AQTestBoltSlab::AQTestBoltSlab(const FObjectInitializer& init) : Super(init)
{
    m_box = CreateDefaultSubobject<UBoxComponent>("Slab");
    SetRootComponent(m_box);
    m_box->SetBoxExtent(FVector(10.0f, 200.0f, 200.0f), false);
    m_box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    m_box->SetCollisionObjectType(ECC_WorldDynamic);
    m_box->SetCollisionResponseToAllChannels(ECR_Block);
    bReplicates = true;
}

void AQTestBoltSlab::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Too early in the constructor: a derived slab sets m_materialClass only after this base
    // constructor has returned. A plain slab leaves it null and keeps the box's own material.
    if (m_materialClass) m_box->SetPhysMaterialOverride(m_materialClass->GetDefaultObject<UQPhysicalMaterial>());
}

AQTestCrossbow::AQTestCrossbow(const FObjectInitializer& init) : Super(init)
{
    m_shooting = CreateDefaultSubobject<UQTestProjectileShooting>("Shooting");
    m_shooting->m_refireInterval = 1.0f;
    m_shooting->m_initialNumberOfShots = 1;
    m_shooting->m_projectileBP = TAssetSubclassOf<AActor>(AQTestBolt::StaticClass());
    m_weaponType = QWT_Crossbow;
}

void AQTestCrossbow::GetMuzzleOrigin(FVector& r_location, FRotator& r_rotation) const
{
    const AActor* holder = GetOwner();
    // Without a holder both outputs keep the values the caller passed in.
    if (!holder) return;
    r_rotation = holder->GetActorRotation();
    // The upward part is along world Z and does not tilt with the holder. With the defaults, a
    // holder at the origin with yaw 90 has its muzzle at (0, 60, 50).
    r_location = holder->GetActorLocation() + r_rotation.Vector() * m_muzzleForward + FVector(0.0f, 0.0f, m_muzzleUp);
}

AQTestBoltShooterAI::AQTestBoltShooterAI(const FObjectInitializer& init) : Super(init)
{
    m_teamIndex = QTI_TeamRaiders;
}

void AQTestBoltShooterAI::GetAimOrigin(FVector& r_location, FRotator& r_rotation) const
{
    r_location = GetActorLocation() + FVector(0.0f, 0.0f, 50.0f);
    r_rotation = GetActorRotation();
}
