// FQChallengeData: the challenges table of a map. The world settings name it, the game state replicates the one in use.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "DataTable/QDataTable.h"

struct FQChallengeData
{
    DECLARE_STRUCT(FQChallengeData)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool HasTable() const { return m_challengesDataTable != nullptr; }
    bool operator==(const FQChallengeData& other) const = default;

    UQDataTable* m_challengesDataTable = nullptr;
};
