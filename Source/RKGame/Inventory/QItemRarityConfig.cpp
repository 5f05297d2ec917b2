/*
 * Registers the mod-effect enum and the two rarity structs with reflection, and exposes both
 * fields of each struct as editable, so that data can pair a rarity with a name prefix or a feat
 * table.
 */
#include "Inventory/QItemRarityConfig.h"

IMPLEMENT_ENUM(EQWeaponModUIType, "/Script/RKGame", QWMT_None, QWMT_Freeze, QWMT_Fire, QWMT_Shock, QWMT_Bleeding, QWMT_Explosive, QWMT_Poison,
               QWMT_MAX)
IMPLEMENT_STRUCT(FQItemRarityPrefixName, "/Script/RKGame")
IMPLEMENT_STRUCT(FQItemRarityConfig, "/Script/RKGame")

void FQItemRarityPrefixName::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_rarityLevel", &FQItemRarityPrefixName::m_rarityLevel, CPF_Edit);
    c.Property("m_prefix", &FQItemRarityPrefixName::m_prefix, CPF_Edit);
}

void FQItemRarityConfig::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_rarityLevel", &FQItemRarityConfig::m_rarityLevel, CPF_Edit);
    c.Property("m_featConfigsDataTable", &FQItemRarityConfig::m_featConfigsDataTable, CPF_Edit);
}
