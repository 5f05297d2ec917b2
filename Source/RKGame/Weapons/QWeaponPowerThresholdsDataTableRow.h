// FQWeaponPowerThresholdsDataTableRow: the power points at which a weapon reaches tiers 1 to 5, from
// the weapon power table the world settings name.
#pragma once

#include "Engine/DataTableRowBase.h"

struct FQWeaponPowerThresholdsDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQWeaponPowerThresholdsDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The row in the weapon power table of the engine's current game world; null without a world,
    // without a table (with a warning in LogQWeapon) or without the row.
    static const FQWeaponPowerThresholdsDataTableRow* GetByName(FName rowName);
    // Tier 0..4: m_tier1Points..m_tier5Points; 0 for any other tier.
    int32 GetThreshold(int32 tier) const;

    int32 m_tier1Points = 0;
    int32 m_tier2Points = 0;
    int32 m_tier3Points = 0;
    int32 m_tier4Points = 0;
    int32 m_tier5Points = 0;
};
