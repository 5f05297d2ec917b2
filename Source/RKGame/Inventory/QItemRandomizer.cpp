/*
 * Rolls an item from a randomizer table and writes it into a loot definition's record. A pass
 * first runs the base table, if one is named, then rolls its own rows and stores the results in
 * the evaluation parameters under their row names. The getters read them back by fixed names, so
 * the rows must be rolled before the getters run. Weapons and their mods get feat configurations
 * last, because these depend on the class and rarity already in the record. When the parameters
 * carry a snapshot, player data comes from it and not from live objects.
 */
#include "Inventory/QItemRandomizer.h"

#include "Loot/QLootEvaluationParams.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QItemPoolTableRow.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootEvaluationLog.h"
#include "Loot/QLootRandom.h"
#include "Loot/QLootPool.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/QPawn.h"
#include "CoreTypes/QLootRarity.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Weapons/Mods/QWeaponModification.h"
#include "Weapons/QWeapon.h"

#include <cmath>
#include <cstdlib>

// A message to LogQItemRandomizer and, when the parameters carry one, to their evaluation log at the
// same verbosity and depth; formatted only when one of them takes it.
#define QRANDOMIZER_LOG(Params, Verbosity, Depth, Format, ...)                                     \
    do                                                                                             \
    {                                                                                              \
        FQLootEvaluationLog* const randomizerLog_ = (Params).m_evaluationLog.Get();                \
        if (randomizerLog_ || UE_LOG_ACTIVE(LogQItemRandomizer, Verbosity))                        \
        {                                                                                          \
            const FString randomizerLine_ = FString::Printf(Format, ##__VA_ARGS__);                \
            UE_LOG(LogQItemRandomizer, Verbosity, "%s", *randomizerLine_);                         \
            if (randomizerLog_) randomizerLog_->AddLine(ELogVerbosity::Verbosity, randomizerLine_, Depth); \
        }                                                                                          \
    } while (0)

IMPLEMENT_STRUCT(FQItemRandomizerDataTableRow, "/Script/RKGame")
IMPLEMENT_CLASS(UQItemRandomizer, "/Script/RKGame", CLASS_None)

DEFINE_LOG_CATEGORY(LogQItemRandomizer);

// A row gives its value as an asset or as raw text; the asset wins when both are set.
void FQItemRandomizerDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_value", &FQItemRandomizerDataTableRow::m_value, CPF_Edit);
    c.Property("m_valueRaw", &FQItemRandomizerDataTableRow::m_valueRaw, CPF_Edit);
}

namespace
{
// Reserved row name: it links to another randomizer table and is skipped when the rows are rolled.
const FName BaseRandomizerRow("BaseRandomizer");

// A draw in 0..1, both ends possible, as the game's formulas read the C runtime's generator.
float RandomizerFraction()
{
    return static_cast<float>(QLootRandom::Rand()) / static_cast<float>(FMath::RandMax);
}

// Null when no row left a result under that name; the getters take this as "not specified" and
// leave their output untouched.
const FQLootPoolResult* RandomizerResult(const QLootEvaluationParams& params, const char* name)
{
    return params.FindPreviousResult(FName(name));
}

// A decimal number of the text; 0 when there is none.
double RandomizerNumber(const FString& text)
{
    return FCString::Atod(*text);
}
}  // namespace

bool UQItemRandomizer::IsRandomizerTable(const UQDataTable* table)
{
    return UQDataTable::IsOfType<FQItemRandomizerDataTableRow>(table);
}

void UQItemRandomizer::GetRandomizedItemData(UQDataTable* table, QLootEvaluationParams& params, FQLootDefinition& definition, int32 depth)
{
    // Level 0 counts as not set and is filled in from the live director. With a snapshot the
    // director is not read, so a 0 stays 0.
    if (params.m_playerLevel == 0 && !params.m_snapshot)
    {
        if (const UQLootDirectorComponent* director = params.m_lootDirector.Get()) params.m_playerLevel = director->GetPlayerLevel();
    }
    if (!table)
    {
        QRANDOMIZER_LOG(params, Warning, depth, "UQItemRandomizer::GetRandomizedItemData_BasePass: No data table");
        return;
    }
    QRANDOMIZER_LOG(params, Log, depth, "ITEM RANDOMIZER EVAULATION: %s", *table->GetPathName());
    GetRandomizedItemData_BasePass(table, params, definition, depth);
}

// The base table's whole pass, record fields included, ends before this table's rows are rolled,
// so this table writes the record's single-value fields last.
void UQItemRandomizer::GetRandomizedItemData_BasePass(UQDataTable* table, QLootEvaluationParams& params, FQLootDefinition& definition, int32 depth)
{
    if (!table) return;
    // A table without rows ends the pass here, so not even the getters run and the definition
    // stays as it came.
    const TArray<FName> rowNames = table->GetRowNames();
    if (rowNames.Num() == 0)
    {
        QRANDOMIZER_LOG(params, Log, depth, "UQItemRandomizer::GetRandomizedItemData_BasePass: Empty data table %s", *table->GetName());
        return;
    }
    if (const FQItemRandomizerDataTableRow* base = table->FindRowOverride<FQItemRandomizerDataTableRow>(BaseRandomizerRow, FString(), false))
    {
        UQDataTable* baseTable = Cast<UQDataTable>(base->m_value);
        // a table naming itself (or a chain back to it) would never end
        if (baseTable && baseTable != table && IsRandomizerTable(baseTable) && depth < 16)
        {
            // The depth counts from the caller's value: a start at 0 lets the chain go down to
            // depth 16, while a start at 10 leaves room for six base tables.
            QRANDOMIZER_LOG(params, Verbose, depth, "Evaluating base randomizer %s", *baseTable->GetPathName());
            GetRandomizedItemData_BasePass(baseTable, params, definition, depth + 1);
        }
    }

    // A failed check is only logged; the evaluation goes on with the definition as it is.
    if (!definition.CheckIntegrity())
        UE_LOG(LogQItemRandomizer, Warning, "UQItemRandomizer::GetRandomizedItemData_BasePass: the definition names a class that is gone");
    for (const FName& rowName : rowNames)
    {
        if (rowName == BaseRandomizerRow) continue;
        const FQItemRandomizerDataTableRow* row = table->FindRowOverride<FQItemRandomizerDataTableRow>(rowName, FString(), false);
        if (!row) continue;
        // A fresh result for each row keeps one row's value or object from carrying over into the
        // next.
        FQLootPoolResult result;
        EvaluateRandomizerRow(*row, params, result, depth + 1);
        if (result.IsPresent())
        {
            // Stored at once, so the parameters passed on to later rows already hold it. A row
            // that rolls nothing skips this, and a result the base table left under the same name
            // is not replaced here.
            params.SetPreviousResult(rowName, result);
            QRANDOMIZER_LOG(params, Log, depth, "%s : %s", *rowName.ToString(), *result.ToString());
        }
        else
        {
            QRANDOMIZER_LOG(params, Verbose, depth, "%s : none", *rowName.ToString());
        }
    }

    FQInvItemRepData& record = definition.m_lootItemSetup;
    // The return values of most getters below are ignored on purpose of the same rule: a missing
    // row leaves the field as the definition or the base table set it. Without a usable Blueprint
    // row the item class also stays.
    UClass* blueprint = nullptr;
    if (GetBlueprintReference(params, blueprint)) definition.SetLootActorAsset(blueprint);
    GetItemLevel(params, record.m_itemLevel);
    GetWeaponMods(params, record);
    GetInitialAmmo(params, record.m_ammoInMagazine);
    GetDurability(params, record.m_currentDurability);
    // The getter writes a plain byte, so the current rarity goes through a local. The cast back
    // relies on loot rarities and item rarities sharing the same numbers.
    uint8 rarity = record.m_itemRarity;
    if (GetBaseWeaponRarity(params, rarity)) record.m_itemRarity = static_cast<EQItemRarity>(rarity);
    GetMaterialVariation(params, record.m_materialVariation);
    GetItemCount(params, record.m_itemCount);
    // the definition keeps the trace of how it came about
    definition.m_evaluationLog = params.m_evaluationLog;

    // the rarity's feat configurations of a weapon and of each of its mods
    UClass* itemClass = record.m_itemBlueprintAsset.Get();
    // Anything but a weapon is finished after this point, as is a record whose class cannot be
    // resolved; the fields set above are then the whole result.
    const UQInventoryItem_Weapon* weaponItem =
        itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass()) ? Cast<UQInventoryItem_Weapon>(itemClass->GetDefaultObject()) : nullptr;
    if (!weaponItem) return;
    // From the item class to its weapon actor class, reading class defaults all the way, so no
    // actor has to be spawned to learn its feats.
    UClass* actorClass = weaponItem->m_activeItemActor.Get();
    const AQWeapon* weapon = actorClass ? Cast<AQWeapon>(actorClass->GetDefaultObject()) : nullptr;
    if (!weapon)
    {
        UE_LOG(LogQLoot, Error, "UQItemRandomizer::GetWeaponMods: Unable to get weaponCDO for %s", *weaponItem->GetName());
        return;
    }
    // The weapon's own tables go in first and the player's after them. The list serves the mods
    // below; the weapon's own expected names are collected without it.
    TArray<UQDataTable*> featTables;
    if (weapon->m_featsComponent) featTables = weapon->m_featsComponent->m_featsDataTablesToLookUp;
    // then the tables of the player's own feats (a task reads them from the snapshot taken at dispatch)
    if (params.m_snapshot)
        featTables.Append(params.m_snapshot->m_pawnFeatTables);
    else if (const UQLootDirectorComponent* director = params.m_lootDirector.Get())
        if (const AQPawn* pawn = Cast<AQPawn>(director->GetOwner()); pawn && pawn->m_featsComponent)
            featTables.Append(pawn->m_featsComponent->m_featsDataTablesToLookUp);
    // The weapon needs a rarity and at least one rarity configuration; without them its feat
    // configurations stay untouched, but its mods are still handled below.
    if (record.m_itemRarity != QIR_None && weaponItem->m_weaponRarityConfigs.Num() > 0)
    {
        TSet<uint32> expected;
        weaponItem->GetExpectedFeatConfigNames(expected);
        UQInventoryItem_Weapon::GenerateRarityConfigs(weaponItem->m_weaponRarityConfigs, record.m_itemRarity, record.m_featConfigs, expected, weaponItem);
    }
    // By reference, since the generated configurations are written into the record's own mods.
    for (FQInventoryWeaponMod& mod : record.m_weaponMods)
    {
        UClass* modClass = mod.m_weaponModBlueprint.Get();
        const UQWeaponModification* modDefaults = modClass ? Cast<UQWeaponModification>(modClass->GetDefaultObject()) : nullptr;
        if (!modDefaults || modDefaults->m_itemRarityConfigs.Num() == 0) continue;
        // A new set for each mod, so the names expected for one do not count for the next.
        TSet<uint32> expected;
        modDefaults->GetExpectedFeatConfigNames(featTables, expected);
        UQInventoryItem_Weapon::GenerateRarityConfigs(modDefaults->m_itemRarityConfigs, mod.m_itemRarity, mod.m_featConfigs, expected, modDefaults);
    }
}

// Text without a colon comes back unchanged. "5:10" with a draw of 0.5 gives "7.50", and a
// reversed "10:5" works too, since the difference is then negative.
FString UQItemRandomizer::EvaluateRandomizerRow(const FString& text)
{
    if (!text.Contains(":")) return text;
    TArray<FString> parts;
    text.ParseIntoArray(parts, ":", true);
    // Empty parts are dropped, so ":5" counts as one part and comes back as it is, as does
    // "1:2:3". A getter that later reads a number from that text takes what it starts with: 0 for
    // the first, 1 for the second.
    if (parts.Num() != 2)
    {
        UE_LOG(LogQItemRandomizer, Error, "UQItemRandomizer::EvaluateRandomizerRow: expecting two values seperated with ':' in '%s'", *text);
        return text;
    }
    const float low = static_cast<float>(RandomizerNumber(parts[0]));
    const float high = static_cast<float>(RandomizerNumber(parts[1]));
    return FString::Printf("%.02f", RandomizerFraction() * (high - low) + low);
}

// The kind of asset decides the outcome: a curve gives a number as text, a pool table gives what
// the pool picks, and any other asset that is not a data table is itself the result.
void UQItemRandomizer::EvaluateRandomizerRow(UObject* asset, QLootEvaluationParams& params, FQLootPoolResult& r_result, int32 depth)
{
    if (!asset) return;
    if (const UCurveFloat* curve = Cast<UCurveFloat>(asset))
    {
        QRANDOMIZER_LOG(params, Verbose, depth, "Evaluating curve %s", *curve->GetPathName());
        // The draw is the curve's input and lies in 0 to 1, so keys outside that stretch matter
        // only through the shape they give the curve inside it.
        r_result.m_value = FString::Printf("%.02f", curve->GetFloatValue(RandomizerFraction()));
        return;
    }
    if (UQDataTable* table = Cast<UQDataTable>(asset))
    {
        // Randomizer tables are refused here as well: one can be chained only through the base
        // row. The result stays empty, so the row counts as having rolled nothing.
        if (!UQDataTable::IsOfType<FQItemPoolTableRow>(table))
        {
            UE_LOG(LogQItemRandomizer, Error, "UQItemRandomizer::EvaluateRandomizerRow: Unknown data table type: %s", *table->GetName());
            return;
        }
        UQLootPool::EvaluateLootPool(table, params, r_result, depth);
        // a pool entry holding a range yields a number drawn from it
        if (!r_result.m_value.IsEmpty()) r_result.m_value = EvaluateRandomizerRow(r_result.m_value);
        return;
    }
    // Classes arrive this way, which is how the Blueprint and mod slot rows hand theirs to the
    // getters.
    r_result.m_object = asset;
}

void UQItemRandomizer::EvaluateRandomizerRow(const FQItemRandomizerDataTableRow& row, QLootEvaluationParams& params, FQLootPoolResult& r_result, int32 depth)
{
    if (row.m_value)
        EvaluateRandomizerRow(row.m_value, params, r_result, depth);
    else
        r_result.m_value = EvaluateRandomizerRow(row.m_valueRaw);
}

// Only a class object counts. A result holding text or another kind of object returns false and
// leaves the output alone.
bool UQItemRandomizer::GetBlueprintReference(const QLootEvaluationParams& params, UClass*& r_class)
{
    const FQLootPoolResult* result = RandomizerResult(params, "Blueprint");
    if (!result) return false;
    UClass* cls = Cast<UClass>(result->m_object);
    if (!cls) return false;
    r_class = cls;
    return true;
}

bool UQItemRandomizer::GetItemLevel(const QLootEvaluationParams& params, uint16& r_level)
{
    // Even an absolute level needs a director, live or noted in the snapshot; without one the
    // record's level is left alone.
    if (params.m_snapshot ? !params.m_snapshot->m_hasDirector : !params.m_lootDirector.IsValid()) return false;
    double level = 0.0;
    // The absolute row wins over the relative one. A relative roll of 0.50 for a player of level
    // 10 gives 10.5, which rounds to 11.
    if (const FQLootPoolResult* absolute = RandomizerResult(params, "LevelRangeAbs"))
        level = RandomizerNumber(absolute->m_value);
    else if (const FQLootPoolResult* relative = RandomizerResult(params, "LevelRange"))
        level = RandomizerNumber(relative->m_value) + params.m_playerLevel;
    else
        return false;
    // halves upward
    int32 rounded = static_cast<int32>(std::floor(level + 0.5));
    // Below 0 means no maximum is known, and then only the 16-bit range limits the level.
    int32 maximumLevel = -1;
    if (params.m_snapshot)
        maximumLevel = params.m_snapshot->m_maximumLevel;
    else
    {
        const UObject* context = params.m_worldContextObject.Get();
        const UWorld* world = context ? context->GetWorld() : nullptr;
        if (const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr)
            maximumLevel = gameState->m_maximumLevel;
    }
    // With a maximum of 50, a level of 53 becomes 50 and one of -2 becomes 1. A maximum of 0 still
    // allows level 1, because the upper bound is raised to the lower one.
    if (maximumLevel >= 0) rounded = FMath::Clamp(rounded, 1, FMath::Max(1, maximumLevel));
    r_level = static_cast<uint16>(FMath::Clamp(rounded, 0, 65535));
    return true;
}

// Searches the stored results by name pattern, since slot names vary from table to table, and
// returns true even when no slot is found.
bool UQItemRandomizer::GetWeaponMods(const QLootEvaluationParams& params, FQInvItemRepData& r_record)
{
    for (const TPair<FName, FQLootPoolResult>& entry : params.GetPreviousResults())
    {
        const FString name = entry.Key.ToString();
        // A slot's rarity sits in a row of its own: "QSlotA_Rarity" belongs to "QSlotA" and must
        // not be taken for a slot itself.
        if (!(name.StartsWith("QSlot") || name.StartsWith("QModSlot")) || name.EndsWith("_Rarity")) continue;
        const FQLootPoolResult& result = entry.Value;
        if (!result.m_object)
        {
            UE_LOG(LogQItemRandomizer, Log, "UQItemRandomizer::GetWeaponMods: Failed to load weapon mod for row %s", *name);
            continue;
        }
        FQInventoryWeaponMod mod;
        mod.m_modSlot = entry.Key;
        // Common holds unless the slot has a rarity row. An object that is no mod class still adds
        // an entry with its slot name but no blueprint, which the feat step passes over.
        mod.m_itemRarity = QIR_Common;
        UClass* modClass = Cast<UClass>(result.m_object);
        if (modClass && modClass->IsChildOf(UQWeaponModification::StaticClass()))
        {
            mod.m_weaponModBlueprint = modClass;
            if (const FQLootPoolResult* rarity = params.FindPreviousResult(FName(*(name + "_Rarity"))))
                mod.m_itemRarity = static_cast<EQItemRarity>(GetRarityFromString(rarity->m_value));
        }
        UE_LOG(LogQItemRandomizer, VeryVerbose, "UQItemRandomizer::GetWeaponMods: Adding %s::%s", *name, *result.m_object->GetName());
        r_record.m_weaponMods.Add(mod);
    }
    return true;
}

bool UQItemRandomizer::GetInitialAmmo(const QLootEvaluationParams& params, int16& r_ammo)
{
    const FQLootPoolResult* result = RandomizerResult(params, "InitialAmmo");
    if (!result) return false;
    // the leading integer of the text, held in the record's 16 bits
    const long long value = std::strtoll(*result->m_value, nullptr, 10);
    // "29.97" stops at the dot and gives 29, "40000" is held at 32767, and text that starts with
    // no number gives 0.
    r_ammo = static_cast<int16>(FMath::Clamp<long long>(value, -32768, 32767));
    return true;
}

// Despite the row's name the value is a fraction: "0.75" stays 0.75, while "75" is cut to 1.
bool UQItemRandomizer::GetDurability(const QLootEvaluationParams& params, float& r_durability)
{
    const FQLootPoolResult* result = RandomizerResult(params, "DurabilityPercentage");
    if (!result) return false;
    const double value = RandomizerNumber(result->m_value);
    // not a number, or below 0: 0
    r_durability = value >= 0.0 ? static_cast<float>(FMath::Min(value, 1.0)) : 0.0f;
    return true;
}

bool UQItemRandomizer::GetBaseWeaponRarity(const QLootEvaluationParams& params, uint8& r_rarity)
{
    const FQLootPoolResult* result = RandomizerResult(params, "BaseWeaponRarity");
    if (!result) return false;
    r_rarity = static_cast<uint8>(GetRarityFromString(result->m_value));
    return true;
}

bool UQItemRandomizer::GetMaterialVariation(const QLootEvaluationParams& params, FName& r_variation)
{
    const FQLootPoolResult* result = RandomizerResult(params, "MaterialVariation");
    if (!result) return false;
    // A result that carries only an object has empty text, which makes the name None.
    r_variation = FName(*result->m_value);
    return true;
}

// Because of the truncation, a range of "1:4" gives 1, 2 or 3 about equally often and 4 only at
// the very top of the draw.
bool UQItemRandomizer::GetItemCount(const QLootEvaluationParams& params, uint16& r_count)
{
    const FQLootPoolResult* result = RandomizerResult(params, "ItemCount");
    if (!result) return false;
    const double value = RandomizerNumber(result->m_value);
    // truncated toward zero, held in the record's 16 bits (a count that is no number is 0)
    r_count = value >= 0.0 ? static_cast<uint16>(FMath::Min(value, 65535.0)) : 0;
    return true;
}

// Names compare without regard to case and outer blanks are trimmed, so " rare " gives 2. Empty
// and unknown words both give the none value with a warning, and callers store it like any other
// rarity.
int32 UQItemRandomizer::GetRarityFromString(const FString& text)
{
    const FName word(*text.TrimStartAndEnd());
    if (word.IsNone())
    {
        UE_LOG(LogQItemRandomizer, Warning, "UQItemRandomizer::GetRarityFromString: empty rarity row");
        return QLR_None;
    }
    // The position in this list is the returned rarity number, so the order must match the rarity
    // enums.
    static const char* const Words[] = {"Common", "UnCommon", "Rare", "Unique", "Legendary"};
    for (int32 i = 0; i < 5; ++i)
        if (word == FName(Words[i])) return i;
    UE_LOG(LogQItemRandomizer, Warning, "UQItemRandomizer::GetRarityFromString: unknown rarity: '%s'", *text);
    return QLR_None;
}

#undef QRANDOMIZER_LOG
