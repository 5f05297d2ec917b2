/*
 * Gives the shot tests bodies to shoot at and weapons to shoot with. The pawn target and the slab
 * both override TakeDamage to record what reaches them; the pawn then passes the damage on to its
 * base class, while the slab only counts the hit. Each weapon creates its damage component first
 * and hands it to its shooting component. A critical chance of zero keeps chance out of the damage
 * values.
 */
#include "RKGame/Weapons/InstantShotTestSupport.h"

#include "CoreTypes/QDamageType.h"
#include "TestUtilities/WeaponHitBox.h"
#include "Weapons/QPointDamageEvent.h"

IMPLEMENT_CLASS(AQTestShotTarget, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestShotSlab, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestInstantRifle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestShotgun, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestInstantShooting, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestSpreadShooting, "/Script/RKGameTests", CLASS_None)


AQTestShotTarget::AQTestShotTarget(const FObjectInitializer& init) : Super(init)
{
    m_hitBox = AttachPawnWeaponHitBox(CreateDefaultSubobject<UBoxComponent>("HitBox"), GetRootComponent());
}

float AQTestShotTarget::TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    m_damageHandedIn.Add(damage);
    // The type check guards the cast, so other kinds of damage event are stored as not critical.
    // Both arrays get one entry per call and share an index.
    m_critical.Add(damageEvent.IsOfType(FQPointDamageEvent::ClassID) && static_cast<const FQPointDamageEvent&>(damageEvent).m_isCritical);
    return Super::TakeDamage(damage, damageEvent, eventInstigator, damageCauser);
}

AQTestShotSlab::AQTestShotSlab(const FObjectInitializer& init) : Super(init)
{
    m_box = CreateDefaultSubobject<UBoxComponent>("Slab");
    SetRootComponent(m_box);
    // Extents are half sizes, so this box measures 20 x 400 x 400.
    m_box->SetBoxExtent(FVector(10.0f, 200.0f, 200.0f), false);
    BlockWeaponTracesOnly(m_box, ECC_WorldStatic);
    bReplicates = false;
}

float AQTestShotSlab::TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    ++m_hitsTaken;
    return damage;
}

void AQTestShotSlab::MakeGlass()
{
    UQPhysicalMaterial* glass = NewObject<UQPhysicalMaterial>(this, UQPhysicalMaterial::StaticClass(), FName("Glass"));
    // The material belongs to this slab alone, so other slabs go on stopping shots.
    glass->m_defaultReactionType = QPRT_PassThrough;
    m_box->SetPhysMaterialOverride(glass);
}

AQTestInstantRifle::AQTestInstantRifle(const FObjectInitializer& init) : Super(init)
{
    m_damage = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
    m_damage->m_damageType = UQTestBluntDamageType::StaticClass();
    m_damage->m_damage = 20.0f;
    // Differs from the plain 20 so that a result shows which of the two values was used.
    m_damage->m_damagePlayerVsAI = 25.0f;
    m_damage->m_criticalHitChance = 0.0f;
    m_shooting = CreateDefaultSubobject<UQTestInstantShooting>("Shooting");
    m_shooting->m_range = 5000;
    m_shooting->SetDamageComponent(m_damage);
    m_weaponType = QWT_AssaultRifle;
}

AQTestShotgun::AQTestShotgun(const FObjectInitializer& init) : Super(init)
{
    m_damage = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
    m_damage->m_damageType = UQTestBluntDamageType::StaticClass();
    m_damage->m_damage = 5.0f;
    m_damage->m_damagePlayerVsAI = 5.0f;
    m_damage->m_criticalHitChance = 0.0f;
    m_shooting = CreateDefaultSubobject<UQTestSpreadShooting>("Shooting");
    m_shooting->m_range = 3000;
    m_shooting->m_numberOfTraces = 6;
    // The same count as for players, so a full volley is set to 6 traces of 5 damage, 30 in all,
    // whoever shoots.
    m_shooting->m_numberOfTracesAI = 6;
    m_shooting->m_maxExitAngle = 10;
    m_shooting->m_exitAngleExponent = 1.0f;
    m_shooting->SetDamageComponent(m_damage);
    m_weaponType = QWT_Shotgun;
}
