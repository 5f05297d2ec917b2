// FQCollectiblesDataTableRow: a collectible of the level's collectibles table (the world settings'
// m_levelCollectibles): its journal texts, its reward ranges and its assets, loaded on demand.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/DataTableRowBase.h"

class UQAudioEvent;
class UQDataTable;
class UStaticMesh;

struct FQCollectiblesDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQCollectiblesDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);
    // The row, or null (no message) for the empty name, a null table or a missing row.
    static const FQCollectiblesDataTableRow* GetByName(UQDataTable* table, FName rowName);

    FText m_title;
    FText m_details;
    int32 m_aspmin = 0;  // money reward range
    int32 m_aspmax = 0;
    int32 m_xpmin = 0;   // experience reward range
    int32 m_xpmax = 0;
    TAssetPtr<UObject> m_texture;  // a 2D texture, for the journal (clients)
    TAssetPtr<UStaticMesh> m_mesh;
    TAssetPtr<UQAudioEvent> m_audio;
};
