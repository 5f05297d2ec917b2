#include "Weapons/QProjectile.h"

#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(AQProjectile, "/Script/RKGame", CLASS_None)

AQProjectile::AQProjectile(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
}

void AQProjectile::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_owningWeapon", &AQProjectile::m_owningWeapon, CPF_Transient);
    c.Property("m_damageComponent", &AQProjectile::m_damageComponent, CPF_Transient);
}
