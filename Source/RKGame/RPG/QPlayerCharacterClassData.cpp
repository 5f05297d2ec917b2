/*
 * Registers the struct's eleven fields for reflection under text names, each flagged CPF_Edit and
 * nothing else, so none is marked here as replicated or transient. The text is separate from the
 * member pointer beside it: renaming a field means changing both, and a new field stays unknown to
 * reflection until it gets its own line.
 */
#include "RPG/QPlayerCharacterClassData.h"
#include "Inventory/QInventoryItem_Equippable.h"

IMPLEMENT_STRUCT(FQPlayerCharacterClassData, "/Script/RKGame")

void FQPlayerCharacterClassData::DeclareReflection(FClassBuilder& c)
{
    using T = FQPlayerCharacterClassData;
    c.Property("m_className", &T::m_className, CPF_Edit);
    c.Property("m_skeletalMesh3P", &T::m_skeletalMesh3P, CPF_Edit);
    c.Property("m_animBlueprint3P", &T::m_animBlueprint3P, CPF_Edit);
    c.Property("m_skeletalMesh1P", &T::m_skeletalMesh1P, CPF_Edit);
    c.Property("m_animBlueprint1P", &T::m_animBlueprint1P, CPF_Edit);
    c.Property("m_voiceOverCharacterName", &T::m_voiceOverCharacterName, CPF_Edit);
    c.Property("m_furyModeSkillName", &T::m_furyModeSkillName, CPF_Edit);
    c.Property("m_furyAttackSkillName", &T::m_furyAttackSkillName, CPF_Edit);
    c.Property("m_furyModePPFXName", &T::m_furyModePPFXName, CPF_Edit);
    c.Property("m_furyModeWeaponMainHand", &T::m_furyModeWeaponMainHand, CPF_Edit);
    c.Property("m_furyModeWeaponOffHand", &T::m_furyModeWeaponOffHand, CPF_Edit);
}
