/*
 * Registers the damage type class and exposes its settings to reflection as editable properties.
 */
#include "GameFramework/DamageType.h"

IMPLEMENT_CLASS(UDamageType, "/Script/Engine", CLASS_None)

UDamageType::UDamageType(const FObjectInitializer& init) : Super(init) {}

// The strings are the names reflection knows the fields by, separate from the member pointers, so
// renaming a member means deciding whether its string changes too.
void UDamageType::DeclareReflection(FClassBuilder& c)
{
    c.Property("bCausedByWorld", &UDamageType::bCausedByWorld, CPF_Edit);
    c.Property("bScaleMomentumByMass", &UDamageType::bScaleMomentumByMass, CPF_Edit);
    c.Property("bCanKill", &UDamageType::bCanKill, CPF_Edit);
    c.Property("m_canSetThingsonFire", &UDamageType::m_canSetThingsonFire, CPF_Edit);
    c.Property("DamageImpulse", &UDamageType::DamageImpulse, CPF_Edit);
    c.Property("DestructibleImpulse", &UDamageType::DestructibleImpulse, CPF_Edit);
    c.Property("DamageFalloff", &UDamageType::DamageFalloff, CPF_Edit);
}
