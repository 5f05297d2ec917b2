// FQFeatConfigGeneration: the operations that fill feat configuration sets (FQS_FeatConfigSet) from
// configuration tables (rows FQS_FeatConfigsDataTableRow), blend two of them, and collect the
// configuration names a feat's texts use. Values are texts; numbers generated or blended here are
// written with two decimals.
#pragma once

#include "Core/Containers/Set.h"
#include "RPG/QFeatConfigSet.h"

class UQDataTable;
struct FQS_FeatsDataTableRow;

struct FQFeatConfigGeneration
{
    // Index of the first configuration with the hash, or INDEX_NONE.
    static int32 FindConfigIndex(const FQS_FeatConfigSet& set, uint32 nameHash);
    // Values, tables and alpha back to those of a fresh set.
    static void Reset(FQS_FeatConfigSet& r_set);

    // Adds the hash of every $group$ and {group} of the text.
    static void ExtractConfigHashes(const FString& text, TSet<uint32>& r_hashes);
    // Adds the hashes the feat's texts use, and those of the feats its effects name (each row once).
    static void ExtractConfigNames(const FQS_FeatsDataTableRow& featRow, TSet<uint32>& r_hashes, const TArray<UQDataTable*>& featTables);
    // Fills r_set from the table: values outside expectedHashes [opt] go, a value within its row's
    // range stays, every other configuration of the table is drawn (ranges) or taken (fixed values);
    // the set names the table. False, the set unchanged, without a table or for a table of other rows.
    static bool GenerateConfigs(UQDataTable* table, FQS_FeatConfigSet& r_set, const TSet<uint32>* expectedHashes);
    // The blend of one configuration: (1 - alpha) * from + alpha * to for two numbers, else the value
    // of the set that has it (the from value when both have it); empty when neither has it.
    static FString LerpConfig(const FQS_FeatConfigSet& from, const FQS_FeatConfigSet& to, float alpha, uint32 nameHash);
    // Appends to r_out the blend of from and to of every configuration r_out lacks; r_out names
    // from's table first, to's second, and takes alpha.
    static bool LerpConfigs(const FQS_FeatConfigSet& from, const FQS_FeatConfigSet& to, float alpha, FQS_FeatConfigSet& r_out);
    // A value as the tables write numbers: optional sign, digits with at most one point.
    static bool IsNumericValue(const FString& text);
};
