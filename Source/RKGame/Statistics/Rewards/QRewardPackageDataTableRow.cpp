/*
 * Turns the category and rarity names of a package row into enumerator values. Both getters find
 * the enumeration by its registered name and share FindEnumerator. Both fall back to a neutral
 * value, so a misspelt name costs an error message and not the whole package.
 */
#include "Statistics/Rewards/QRewardPackageDataTableRow.h"

#include "RKGameModule.h"

IMPLEMENT_STRUCT(FQRewardPackageDataTableRow, "/Script/RKGame")

namespace
{
// The value named (with or without the enumeration's prefix), or INDEX_NONE; the MAX entry is no value.
int64 FindEnumerator(const UEnum* e, FName name)
{
    // An enumeration that is not registered ends up here as null, and the getters then report the
    // name as unrecognized.
    if (!e) return INDEX_NONE;
    const int32 index = e->GetIndexByName(name);
    // The MAX test needs both the last position and the _MAX suffix, so EQRewardItemCategory,
    // which ends in Unknown, keeps its last value usable.
    if (index == INDEX_NONE || (index == e->NumEnums() - 1 && e->GetNameStringByIndex(index).EndsWith("_MAX"))) return INDEX_NONE;
    return e->GetValueByIndex(index);
}
}

void FQRewardPackageDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_asp", &FQRewardPackageDataTableRow::m_asp, CPF_Edit);
    c.Property("m_xp", &FQRewardPackageDataTableRow::m_xp, CPF_Edit);
    c.Property("m_serumPoints", &FQRewardPackageDataTableRow::m_serumPoints, CPF_Edit);
    c.Property("m_lootPoolDataTable", &FQRewardPackageDataTableRow::m_lootPoolDataTable, CPF_Edit);
    c.Property("m_itemCategory", &FQRewardPackageDataTableRow::m_itemCategory, CPF_Edit);
    c.Property("m_itemRarity", &FQRewardPackageDataTableRow::m_itemRarity, CPF_Edit);
    c.Property("m_itemRarityMax", &FQRewardPackageDataTableRow::m_itemRarityMax, CPF_Edit);
}

EQRewardItemCategory FQRewardPackageDataTableRow::GetItemCategory() const
{
    if (m_itemCategory.IsNone()) return EQRewardItemCategory::Unknown;
    const int64 value = FindEnumerator(FindObject<UEnum>(nullptr, "EQRewardItemCategory"), m_itemCategory);
    // INDEX_NONE is -1 and cannot be mistaken for a category, whose values run from 0 to 9.
    if (value == INDEX_NONE)
    {
        UE_LOG(LogQAchievements, Error, "FQRewardPackageDataTableRow::GetItemCategory. Unable to recognize item category: %s.", *m_itemCategory.ToString());
        return EQRewardItemCategory::Unknown;
    }
    return static_cast<EQRewardItemCategory>(value);
}

EQLootRarity FQRewardPackageDataTableRow::GetRarityEnum(FName rarityName)
{
    if (rarityName.IsNone()) return QLR_None;
    const int64 value = FindEnumerator(FindObject<UEnum>(nullptr, "EQLootRarity"), rarityName);
    if (value == INDEX_NONE)
    {
        UE_LOG(LogQAchievements, Error, "FQRewardPackageDataTableRow::GetRarityEnum. Unable to recognize rarity: %s.", *rarityName.ToString());
        return QLR_None;
    }
    return static_cast<EQLootRarity>(value);
}
