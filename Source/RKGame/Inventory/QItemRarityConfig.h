// Item types that weapon items and weapon mods share: the effect the user interface shows for a mod,
// a rarity's name prefix and the feat-configuration table a rarity's mods roll from.
#pragma once

#include "Core/Strings/Text.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"
#include "Inventory/QItemRarity.h"

class UQDataTable;

// The effect the user interface shows for a mod.
enum EQWeaponModUIType : uint8
{
    QWMT_None = 0,
    QWMT_Freeze,
    QWMT_Fire,
    QWMT_Shock,
    QWMT_Bleeding,
    QWMT_Explosive,
    QWMT_Poison,
    QWMT_MAX,
};
DECLARE_ENUM(EQWeaponModUIType)

// A weapon-name prefix (the adjective) for one rarity.
struct FQItemRarityPrefixName
{
    DECLARE_STRUCT(FQItemRarityPrefixName)
public:
    static void DeclareReflection(FClassBuilder& c);
    EQItemRarity m_rarityLevel = QIR_Common;
    FText m_prefix;
};

// The feat-configuration table generated mod items of one rarity roll their values from.
struct FQItemRarityConfig
{
    DECLARE_STRUCT(FQItemRarityConfig)
public:
    static void DeclareReflection(FClassBuilder& c);
    EQItemRarity m_rarityLevel = QIR_Common;
    UQDataTable* m_featConfigsDataTable = nullptr;
};
