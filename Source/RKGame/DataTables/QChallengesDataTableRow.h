// FQChallengesDataTableRow: one challenge of the challenges table. Several columns are lists or
// type-dependent parameters kept as text; the read operations below turn them into values when the
// challenges system creates the challenge's entry. The type (m_type, compared lower-cased by the
// challenges system) says which parameter readings apply:
//   "enemy": GetParam1AsEnemyType, GetParam2AsCharacterAttributes    "weapon": GetParam1AsWeaponNames
//   "weapon type": GetParam1AsWeaponTypes    "damage type" / "rpg damage type": the name readings
//   "group": GetParam1AsInt
//
// Lists are split at ",", empty pieces dropped, each piece trimmed. Malformed pieces never stop a
// reading: a non-numeric piece is skipped silently, an unknown enumerator is skipped with a warning
// (LogQChallenges). Every list reading empties its output first.
#pragma once

#include "CoreTypes/QCharacterAttribute.h"
#include "CoreTypes/QEnemyType.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/DataTableRowBase.h"
#include "CoreTypes/QWeaponType.h"

// The shared name-list reading: each trimmed piece becomes a name, in order, duplicates kept; a piece of
// blanks becomes the empty name.
void QParseCommaSeparatedNames(const FString& text, TArray<FName>& outNames);

struct FQChallengesDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQChallengesDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // ---- every type ------------------------------------------------------------------------
    // The numeric pieces of m_levelAmounts as whole numbers ("2.5" gives 2).
    void GetLevelAmounts(TArray<int32>& outAmounts) const;
    void GetStatBoosts(TArray<float>& outBoosts) const;
    void GetRewardsPackageIds(TArray<FName>& outIds) const;

    // ---- type-dependent parameters ---------------------------------------------------------
    // The three are one reading under three names.
    void GetParam1AsWeaponNames(TArray<FName>& outNames) const { QParseCommaSeparatedNames(m_param1, outNames); }
    void GetParam1AsDamageTypeNames(TArray<FName>& outNames) const { QParseCommaSeparatedNames(m_param1, outNames); }
    void GetParam1AsRPGDamageTypeNames(TArray<FName>& outNames) const { QParseCommaSeparatedNames(m_param1, outNames); }
    void GetParam1AsWeaponTypes(TArray<QE_WeaponType>& outTypes) const;
    void GetParam2AsCharacterAttributes(TArray<QE_CharacterAttribute>& outAttributes) const;
    // The whole trimmed m_param1: QET_Invalid when empty or unknown (the latter with a warning).
    void GetParam1AsEnemyType(QE_EnemyType& outType) const;
    // The whole trimmed m_param1 when it is numeric; otherwise outValue keeps what the caller put there.
    void GetParam1AsInt(int32& outValue) const;

    // ---- the table's columns ---------------------------------------------------------------
    FString m_type;
    FText m_name;
    int32 m_group = 0;
    FText m_details;
    FStringAssetReference m_texture;  // the icon, a UTexture2D
    FString m_levelAmounts;           // "10, 20, 30": the amount of each challenge level
    FString m_rewardsPackageIds;      // reward package names
    FString m_statBoosts;             // decimal numbers
    FString m_param1;
    FString m_param2;
};
