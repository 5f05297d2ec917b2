// FQPlayerLevelXPThresholds: one row of the player level table. Row N (in table order, from 0) holds
// the cumulative experience a player needs to hold level N + 1.
#pragma once

#include "Engine/DataTableRowBase.h"

struct FQPlayerLevelXPThresholds : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQPlayerLevelXPThresholds, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    int32 m_requiredXP = 0;
};
