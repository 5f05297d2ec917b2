// FQItemPoolTableRow: one candidate item of a loot pool, with a weight per loot rarity, a level window,
// the "needs" that raise its chance for players who need it and the exclude conditions that rule it out.
// Needs and exclude conditions are written as text in the table and parsed into typed lists once, when
// the table has read the row (PostSerialize), so the loot evaluation only reads the lists; it asserts
// that a row is parsed.
//
// Needs (m_needUsed), separated by ";":      LowHealth; Theme(GasStation, 10); PlayerClass(Speeder)
//   name, optionally "(value)" or "(value, modifier)"; the names are those of EQItemNeedType.
// Exclude conditions (m_excludeConditions), separated by ";":   PlayerClass!=Speeder; ItemCarried(Pistol)
//   "property=value", "property!=value" or "property(value)"; "Empty" (or nothing) for none.
// A bad token is left out of its list with a warning (LogQLootPool) and makes ParseRow return false;
// the other tokens are kept.
#pragma once

#include "DataTables/QItemExclusion.h"
#include "DataTables/QItemNeed.h"
#include "Engine/DataTableRowBase.h"
#include "CoreTypes/QLootRarity.h"

struct FQItemPoolTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQItemPoolTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // ---- parsing ---------------------------------------------------------------------------
    // Parses m_needUsed into m_needs and m_excludeConditions into m_exclusions. On a parsed row without
    // force it does nothing and returns true. Otherwise true only when every token was accepted; the
    // row counts as parsed either way (a failed parse is not retried unless forced).
    bool ParseRow(bool force);
    bool IsParsed() const { return m_isParsed; }
    // Run by the table after it read the row: a forced parse whose result only the warnings report.
    void PostSerialize(const FArchive& ar);

    // ---- reading ---------------------------------------------------------------------------
    // The weight for a loot rarity: uncommon to legendary have their own column, the rest m_spawnWeight.
    float GetSpawnWeight(EQLootRarity rarity) const;
    const TArray<FQItemNeed>& GetNeeds() const { return m_needs; }
    const TArray<FQItemExclusion>& GetExclusions() const { return m_exclusions; }

    // ---- the table's columns ---------------------------------------------------------------
    UObject* m_item = nullptr;        // what the row yields
    FString m_itemRaw;                // the item column as text
    float m_spawnWeight = 1.0f;       // QLR_Common and every rarity without a column of its own
    float m_weightUncommon = 0.0f;
    float m_weightRare = 0.0f;
    float m_weightUnique = 0.0f;
    float m_weightLegendary = 0.0f;
    FString m_needUsed;               // needs, as text
    int32 m_minLevel = 0;             // the level window: from m_minLevel (included)
    int32 m_maxLevel = 100;           // up to m_maxLevel (excluded)
    FString m_excludeConditions;      // exclude conditions, as text

private:
    // One token each; false (logged where the rules say) when the token is refused.
    static bool ParseNeed(const FString& token, FQItemNeed& outNeed);
    static bool ParseExcludeCondition(const FString& token, FQItemExclusion& outExclusion);
    // The need type of a need word (any case); None for a word that is no need.
    static EQItemNeedType IsSupportedNeedName(const FString& word);
    bool ParseNeeds();
    bool ParseExcludeConditions();

    // not reflected: derived from the columns by ParseRow
    TArray<FQItemNeed> m_needs;
    TArray<FQItemExclusion> m_exclusions;
    bool m_isParsed = false;
};
