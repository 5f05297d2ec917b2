/*
 * Turns rows of configuration tables into values of a set, matching entries by name hash because a
 * set stores no names. ExtractConfigNames gathers the hashes a feat's texts use, following the
 * feats its effects mention. Such a hash set can be handed to GenerateConfigs, which prunes the
 * target set and then draws or copies one value per accepted row. LerpConfigs blends two filled
 * sets into a third, leaving the decision for each entry of the first set to LerpConfig. The
 * functions hold no data of their own: results stay in the caller's sets, as text.
 */
#include "RPG/QFeatConfigGeneration.h"

#include "Core/Math/UnrealMathUtility.h"
#include "DataTable/QDataTable.h"
#include "RKGameModule.h"
#include "RPG/QFeatConfigsDataTableRow.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QFeatsDataTableRow.h"

int32 FQFeatConfigGeneration::FindConfigIndex(const FQS_FeatConfigSet& set, uint32 nameHash)
{
    for (int32 i = 0; i < set.m_configs.Num(); ++i)
    {
        if (set.m_configs[i].m_configNameHash == nameHash) return i;
    }
    return INDEX_NONE;
}

// GenerateConfigs keeps numbers that still fit their row, so emptying the set first is what forces
// a new draw of every range.
void FQFeatConfigGeneration::Reset(FQS_FeatConfigSet& r_set)
{
    r_set.m_configs.Reset();
    r_set.m_generatingDataTable.Reset();
    r_set.m_generatingDataTable2.Reset();
    r_set.m_dataTableLerpAlpha = 0.0f;
}

bool FQFeatConfigGeneration::IsNumericValue(const FString& text)
{
    // Stricter than the conversion to float: "12abc" counts as text here, although its numeric
    // prefix would convert to 12. Empty text is not a number either.
    return !text.IsEmpty() && FCString::IsNumeric(*text);
}

void FQFeatConfigGeneration::ExtractConfigHashes(const FString& text, TSet<uint32>& r_hashes)
{
    FString rest = text;
    // $Name$ and $Name=Default$: the whole group is the name here
    while (true)
    {
        const int32 open = rest.Find("$", ESearchCase::CaseSensitive);
        if (open == INDEX_NONE) break;
        const int32 close = rest.Find("$", ESearchCase::CaseSensitive, ESearchDir::FromStart, open + 1);
        if (close == INDEX_NONE)
        {
            UE_LOG(LogQWeapon, Warning, "FQS_FeatConfigSet::ExtractConfigHashes: badly formatted text (no matching }): %s", *rest);
            break;
        }
        r_hashes.Add(FQS_FeatConfigSet::HashConfigName(rest.Mid(open + 1, close - open - 1)));
        // Drops the closing $ too, or it would be taken as the opening of the next group.
        // "$A$x$B$" adds A, leaves "x$B$", then adds B.
        rest = rest.RightChop(close + 1);
    }
    while (true)
    {
        const int32 open = rest.Find("{", ESearchCase::CaseSensitive);
        if (open == INDEX_NONE) break;
        const int32 close = rest.Find("}", ESearchCase::CaseSensitive);
        if (close == INDEX_NONE)
        {
            UE_LOG(LogQWeapon, Warning, "FQS_FeatConfigSet::ExtractConfigHashes: badly formatted text (no matching }): %s", *rest);
            break;
        }
        // A } that stands before the { adds hash 0, and only the text up to it is dropped.
        // "a}b{C}" adds 0, leaves "b{C}", and the next pass adds C.
        r_hashes.Add(close > open ? FQS_FeatConfigSet::HashConfigName(rest.Mid(open + 1, close - open - 1)) : 0u);
        rest = rest.RightChop(close + 1);
    }
}

namespace
{
void ExtractFeatConfigNamesOf(const FQS_FeatsDataTableRow& row, TSet<uint32>& r_hashes, const TArray<UQDataTable*>& featTables,
                              TSet<const FQS_FeatsDataTableRow*>& r_visited)
{
    // a feat that names itself, directly or through others, is read once
    bool bAlreadyVisited = false;
    // Rows are recognised by address, so the tables must not move their rows during the walk. A
    // copy of a row passed in by the caller may be read a second time, which only adds hashes
    // already present.
    r_visited.Add(&row, &bAlreadyVisited);
    if (bAlreadyVisited) return;
    FQFeatConfigGeneration::ExtractConfigHashes(row.m_enabling, r_hashes);
    FQFeatConfigGeneration::ExtractConfigHashes(row.m_triggers, r_hashes);
    FQFeatConfigGeneration::ExtractConfigHashes(row.m_effects, r_hashes);
    for (UQDataTable* table : featTables)
    {
        if (!table) continue;
        for (const FName& name : table->GetRowNames())
        {
            // A plain substring test: effects that mention "Fireball" also pull in a row named
            // "Fire". The result can therefore hold more hashes than the feat needs.
            if (!row.m_effects.Contains(name.ToString(), ESearchCase::IgnoreCase)) continue;
            if (const FQS_FeatsDataTableRow* named = table->FindRowOverride<FQS_FeatsDataTableRow>(name, FString(), false))
                ExtractFeatConfigNamesOf(*named, r_hashes, featTables, r_visited);
        }
    }
}

// The C runtime's reading of a value: the longest numeric prefix, 0 without one.
float FeatConfigValueToFloat(const FString& text)
{
    return static_cast<float>(FCString::Atod(*text));
}
}

void FQFeatConfigGeneration::ExtractConfigNames(const FQS_FeatsDataTableRow& featRow, TSet<uint32>& r_hashes, const TArray<UQDataTable*>& featTables)
{
    TSet<const FQS_FeatsDataTableRow*> visited;
    ExtractFeatConfigNamesOf(featRow, r_hashes, featTables, visited);
}

bool FQFeatConfigGeneration::GenerateConfigs(UQDataTable* table, FQS_FeatConfigSet& r_set, const TSet<uint32>* expectedHashes)
{
    if (!table)
    {
        UE_LOG(LogQFeat, Error, "FQS_FeatConfigSet::GenerateConfigs: no datatable specified");
        return false;
    }
    // a table of other rows would leave every configuration undrawn: refused before the set changes
    if (!UQDataTable::IsOfType<FQS_FeatConfigsDataTableRow>(table))
    {
        UE_LOG(LogQFeat, Error, "FQS_FeatConfigSet::GenerateConfigs: %s is no feat config table", *table->GetPathName());
        return false;
    }
    r_set.m_generatingDataTable = FStringAssetReference(table);
    const FString tablePath = r_set.m_generatingDataTable.ToString();
    if (expectedHashes)
    {
        // Runs backwards because RemoveAt shifts later entries down; a forward loop would skip the
        // entry after each removed one.
        for (int32 i = r_set.m_configs.Num() - 1; i >= 0; --i)
        {
            if (!expectedHashes->Contains(r_set.m_configs[i].m_configNameHash)) r_set.m_configs.RemoveAt(i);
        }
    }
    for (const FName& rowName : table->GetRowNames())
    {
        const uint32 hash = FQS_FeatConfigSet::HashConfigName(rowName.ToString());
        if (expectedHashes && !expectedHashes->Contains(hash)) continue;
        const FQS_FeatConfigsDataTableRow* row = table->FindRowOverride<FQS_FeatConfigsDataTableRow>(rowName, FString(), false);
        if (!row) continue;
        TArray<FString> pieces;
        row->m_value.ParseIntoArray(pieces, ":", true);
        // Empty pieces are culled, so "" and ":" give none, while "1:2:3" gives three. Such a row
        // is skipped, and an entry the set already has under its hash keeps its value.
        if (pieces.Num() < 1 || pieces.Num() > 2)
        {
            UE_LOG(LogQFeat, Error, "Feat Config with no value - table: %s row %s", *tablePath, *rowName.ToString());
            continue;
        }
        const bool bNumeric = pieces.Num() == 2 || IsNumericValue(pieces[0]);
        // Looked up after the pruning above, since removals shift the indices.
        const int32 index = FindConfigIndex(r_set, hash);
        FString value;
        if (!bNumeric)
        {
            value = pieces[0];
        }
        else
        {
            const float minValue = FeatConfigValueToFloat(pieces[0]);
            // With a single piece, Last() is the first one, so both bounds are equal and a fixed
            // "5" always ends as "5.00".
            const float maxValue = FeatConfigValueToFloat(pieces.Last());
            float v = index != INDEX_NONE ? FeatConfigValueToFloat(r_set.m_configs[index].m_configValue) : 0.0f;
            // For "10:20" a stored 15.00 stays, while 25.00 is drawn again; a random number at
            // half of RandMax then gives 15.00. The negated test also redraws a NaN, for which
            // both comparisons are false.
            if (index == INDEX_NONE || !(minValue <= v && v <= maxValue))
                v = minValue + (maxValue - minValue) * (static_cast<float>(FMath::Rand()) / static_cast<float>(FMath::RandMax));
            value = FString::Printf("%.2f", v);
        }
        if (index == INDEX_NONE) r_set.m_configs.Add({hash, value});
        else r_set.m_configs[index].m_configValue = value;
        UE_LOG(LogQFeat, Log, "Feat config generated: %s - %sf", *rowName.ToString(), *value);
    }
    return true;
}

FString FQFeatConfigGeneration::LerpConfig(const FQS_FeatConfigSet& from, const FQS_FeatConfigSet& to, float alpha, uint32 nameHash)
{
    const int32 fromIndex = FindConfigIndex(from, nameHash);
    const int32 toIndex = FindConfigIndex(to, nameHash);
    if (fromIndex == INDEX_NONE && toIndex == INDEX_NONE)
    {
        UE_LOG(LogQFeat, Error, "FQS_FeatConfigSet::LerpConfig: no such config in either set");
        return FString();
    }
    // A value found in one set only is returned whole, not scaled by alpha.
    if (toIndex == INDEX_NONE) return from.m_configs[fromIndex].m_configValue;
    if (fromIndex == INDEX_NONE) return to.m_configs[toIndex].m_configValue;
    const FString& a = from.m_configs[fromIndex].m_configValue;
    const FString& b = to.m_configs[toIndex].m_configValue;
    const bool aNumeric = IsNumericValue(a);
    const bool bNumeric = IsNumericValue(b);
    // The hash is logged because the name is unknown here; printed as signed, it appears negative
    // from 0x80000000 up.
    if (aNumeric != bNumeric)
        UE_LOG(LogQFeat, Error, "FQS_FeatConfigSet::LerpConfig: Error lerping config %s:%d from %s to %s as numeric mismatches!", *from.m_generatingDataTable.ToString(),
               static_cast<int32>(nameHash), *a, *b);
    if (!aNumeric || !bNumeric) return a;
    // From "10.00" to "20.00" at alpha 0.25 gives 7.5 + 5 = "12.50". Alpha is not clamped, so 1.5
    // would extrapolate to "25.00".
    return FString::Printf("%.02f", (1.0f - alpha) * FeatConfigValueToFloat(a) + alpha * FeatConfigValueToFloat(b));
}

bool FQFeatConfigGeneration::LerpConfigs(const FQS_FeatConfigSet& from, const FQS_FeatConfigSet& to, float alpha, FQS_FeatConfigSet& r_out)
{
    TSet<uint32> seen;
    // Marking what r_out already holds makes its own values win over both sources.
    for (const FQS_FeatConfigValue& value : r_out.m_configs) seen.Add(value.m_configNameHash);
    for (const FQS_FeatConfigValue& value : from.m_configs)
    {
        bool bSeen = false;
        seen.Add(value.m_configNameHash, &bSeen);
        if (!bSeen) r_out.m_configs.Add({value.m_configNameHash, LerpConfig(from, to, alpha, value.m_configNameHash)});
    }
    for (const FQS_FeatConfigValue& value : to.m_configs)
    {
        bool bSeen = false;
        seen.Add(value.m_configNameHash, &bSeen);
        // Names from's loop has handled are already marked, so what remains exists in to alone and
        // is copied as it is, just as LerpConfig would return it.
        if (!bSeen) r_out.m_configs.Add(value);
    }
    r_out.m_generatingDataTable = from.m_generatingDataTable;
    r_out.m_generatingDataTable2 = to.m_generatingDataTable;
    r_out.m_dataTableLerpAlpha = alpha;
    return true;
}
