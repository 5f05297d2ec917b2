// FQRewardsSystemData: the reward-package table of a map. The world settings name it, the game state replicates the one in use.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "DataTable/QDataTable.h"

struct FQRewardsSystemData
{
    DECLARE_STRUCT(FQRewardsSystemData)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool HasTable() const { return m_rewardPackageDataTable != nullptr; }
    bool operator==(const FQRewardsSystemData& other) const = default;

    UQDataTable* m_rewardPackageDataTable = nullptr;
};
