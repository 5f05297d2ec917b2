// FQCollectiblesDataTableRow: a collectible of the level's collectibles table (the world settings'
// m_levelCollectibles), looked up by the world actors' collectible functions. The columns come with the
// collectibles; the lookup is here.
#pragma once

#include "Engine/DataTableRowBase.h"

class UQDataTable;

struct FQCollectiblesDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQCollectiblesDataTableRow, FTableRowBase)
public:
    // The row, or null (no message) for the empty name, a null table or a missing row.
    static const FQCollectiblesDataTableRow* GetByName(UQDataTable* table, FName rowName);
};
