// FQAchievementData: the achievements table of a map. The world settings name it, the game state replicates the one in use.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "DataTable/QDataTable.h"

struct FQAchievementData
{
    DECLARE_STRUCT(FQAchievementData)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool HasTable() const { return m_achievementsDataTable != nullptr; }
    bool operator==(const FQAchievementData& other) const = default;

    UQDataTable* m_achievementsDataTable = nullptr;
};
