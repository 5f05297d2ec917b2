// Cross-title events: occurrences reported for a player that would unlock a reward package, one row
// each in the table the world settings name (m_emberpactDataTable). This server reads no row and
// grants nothing for them; the types are here so the content loads.
#pragma once

#include "Engine/DataTableRowBase.h"

struct FQEmberpactEventsDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQEmberpactEventsDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    int32 m_id = 0;
    FText m_name;
    FName m_rewardPackageId;
};

struct FQEmberpactSystem
{
    DECLARE_STRUCT(FQEmberpactSystem)
public:
    static void DeclareReflection(FClassBuilder& c) {}
};
