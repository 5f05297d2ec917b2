/*
 * Registers the part as an abstract class, so only subclasses can be instantiated, and exposes
 * mesh and id to editor and scripts.
 */
#include "Weapons/Mods/QWeaponPart.h"

#include "Engine/SkeletalMesh.h"

IMPLEMENT_CLASS(UQWeaponPart, "/Script/RKGame", CLASS_Abstract)

void UQWeaponPart::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_skeletalMesh", &UQWeaponPart::m_skeletalMesh, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_weaponPartId", &UQWeaponPart::m_weaponPartId, CPF_Edit | CPF_BlueprintVisible);
    c.ScriptEvent("OnComponentsInstantiated");
}
