// UQItemRandomizer: turns an item-randomizer table into one loot definition. Each row names one
// property of the item (level, rarity, ammunition, durability, count, material variation, class,
// weapon mods) and holds a literal, a "low:high" range, a float curve or an asset; a row named
// "BaseRandomizer" names a table evaluated first, whose rows the derived table's rows of the same name
// replace. Weapons and their mods then get the feat configurations of their rarity.
#pragma once

#include "Engine/DataTableRowBase.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQItemRandomizer, Warning, All);

class UQDataTable;
struct FQInvItemRepData;
struct FQLootDefinition;
struct FQLootPoolResult;
struct QLootEvaluationParams;

struct FQItemRandomizerDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQItemRandomizerDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    UObject* m_value = nullptr;  // a curve, a table, a class or any asset; when set, m_valueRaw is ignored
    FString m_valueRaw;          // a literal or a range "low:high"
};

class UQItemRandomizer : public UObject
{
    DECLARE_CLASS(UQItemRandomizer, UObject)

public:
    using Super::Super;

    // Fills definition from the table [opt]; fields no row sets keep what they had. params collects
    // the rows' results (m_previousResults) and gives the player level.
    static void GetRandomizedItemData(UQDataTable* table, QLootEvaluationParams& params, FQLootDefinition& definition, int32 depth);
    static void GetRandomizedItemData_BasePass(UQDataTable* table, QLootEvaluationParams& params, FQLootDefinition& definition, int32 depth);

    // A range "low:high" becomes a number drawn between them ("%.02f"); any other text stays.
    static FString EvaluateRandomizerRow(const FString& text);
    static void EvaluateRandomizerRow(UObject* asset, QLootEvaluationParams& params, FQLootPoolResult& r_result, int32 depth);
    static void EvaluateRandomizerRow(const FQItemRandomizerDataTableRow& row, QLootEvaluationParams& params, FQLootPoolResult& r_result, int32 depth);

    // The field readers: true when their row was there (the field is left alone otherwise).
    static bool GetBlueprintReference(const QLootEvaluationParams& params, UClass*& r_class);
    static bool GetItemLevel(const QLootEvaluationParams& params, uint16& r_level);
    static bool GetWeaponMods(const QLootEvaluationParams& params, FQInvItemRepData& r_record);
    static bool GetInitialAmmo(const QLootEvaluationParams& params, int16& r_ammo);
    static bool GetDurability(const QLootEvaluationParams& params, float& r_durability);
    static bool GetBaseWeaponRarity(const QLootEvaluationParams& params, uint8& r_rarity);
    static bool GetMaterialVariation(const QLootEvaluationParams& params, FName& r_variation);
    static bool GetItemCount(const QLootEvaluationParams& params, uint16& r_count);

    // "Common".."Legendary" (any case, trimmed) as 0..4; empty, "None" and unknown words 5, with a warning.
    static int32 GetRarityFromString(const FString& text);

    // Whether the table's rows are item-randomizer rows.
    static bool IsRandomizerTable(const UQDataTable* table);
};
