// FQRewardPackageDataTableRow: a reward package: the points it pays, the loot table it draws from, and
// the item category and rarity range it grants, named as their enumerators are.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/DataTableRowBase.h"
#include "CoreTypes/QLootRarity.h"
#include "Statistics/Rewards/QRewardItemCategory.h"

struct FQRewardPackageDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQRewardPackageDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // m_itemCategory as a value: Unknown for None (silently) and for an unknown name (with an error in
    // LogQAchievements).
    EQRewardItemCategory GetItemCategory() const;
    // A rarity name (m_itemRarity or m_itemRarityMax) as a value: QLR_None for None (silently) and for an
    // unknown name (with an error).
    static EQLootRarity GetRarityEnum(FName rarityName);

    int32 m_asp = 0;
    int32 m_xp = 0;
    int32 m_serumPoints = 0;
    FStringAssetReference m_lootPoolDataTable;
    FName m_itemCategory;
    FName m_itemRarity;
    FName m_itemRarityMax;
};
