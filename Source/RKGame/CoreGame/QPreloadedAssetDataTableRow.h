// FQPreloadedAssetDataTableRow: one row of a preload table: an asset to keep in memory, and whether
// a dedicated server skips it (client-only visuals and sounds).
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/DataTableRowBase.h"

struct FQPreloadedAssetDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQPreloadedAssetDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    FStringAssetReference m_assetToLoad;
    bool m_notOnDedServer = false;
};
