/*
 * Resolves a collectible's unique id to its row in the level's table and reads assets, text and
 * rewards from it. Each query looks the row up afresh through FindRow, so m_uniqueId is the one
 * value that is saved. A missing row gives null, false or 0. Asset queries do not wait: they hand
 * loading to the content streamer.
 */
#include "Actor/QCollectible.h"

#include "Assets/QAudioEvent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTables/QCollectiblesDataTableRow.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/StaticMesh.h"

IMPLEMENT_STRUCT(FQCollectible, "/Script/RKGame")

namespace
{
// Requests the asset unless it is loaded or has no path.
template <typename T>
const TAssetPtr<T>* RequestIfMissing(const TAssetPtr<T>& asset, const FSimpleDelegate& onLoaded, const char* requestName)
{
    // An asset that is already loaded starts no request, so onLoaded is not passed on for it and
    // the caller has to check the returned pointer first. That pointer leads into the table row
    // itself and is valid only as long as the row.
    if (!asset.IsNull() && !asset.Get())
    {
        if (UQContentStreamer* streamer = UQEngineGameSingleton::GetContentStreamer())
            streamer->RequestAsyncLoad(asset.ToStringReference(), onLoaded, FString(requestName), EQContentPriority::General);
    }
    return &asset;
}
}

void FQCollectible::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_uniqueId", &FQCollectible::m_uniqueId, CPF_SaveGame);
}

const FQCollectiblesDataTableRow* FQCollectible::FindRow(const UObject* worldContextObject) const
{
    return FQCollectiblesDataTableRow::GetByName(AQWorldSettings::GetLevelCollectiblesDataTable(worldContextObject), m_uniqueId);
}

const TAssetPtr<UObject>* FQCollectible::GetTextureAsync(const UObject* worldContextObject, const FSimpleDelegate& onLoaded) const
{
    const FQCollectiblesDataTableRow* row = FindRow(worldContextObject);
    return row ? RequestIfMissing(row->m_texture, onLoaded, "FQCollectible::GetTextureAsync") : nullptr;
}

const TAssetPtr<UStaticMesh>* FQCollectible::GetMeshAsync(const UObject* worldContextObject, const FSimpleDelegate& onLoaded) const
{
    const FQCollectiblesDataTableRow* row = FindRow(worldContextObject);
    return row ? RequestIfMissing(row->m_mesh, onLoaded, "FQCollectible::GetMeshAsync") : nullptr;
}

const TAssetPtr<UQAudioEvent>* FQCollectible::GetAudioAsync(const UObject* worldContextObject, const FSimpleDelegate& onLoaded) const
{
    const FQCollectiblesDataTableRow* row = FindRow(worldContextObject);
    return row ? RequestIfMissing(row->m_audio, onLoaded, "FQCollectible::GetAudioAsync") : nullptr;
}

bool FQCollectible::GetDisplayText(const UObject* worldContextObject, FString& outText) const
{
    const FQCollectiblesDataTableRow* row = FindRow(worldContextObject);
    // Without a row, outText keeps what the caller had in it.
    if (!row) return false;
    outText = row->m_details.ToString();
    return true;
}

bool FQCollectible::HasAudio(const UObject* worldContextObject) const
{
    const FQCollectiblesDataTableRow* row = FindRow(worldContextObject);
    return row && !row->m_audio.IsNull();
}

// Scales a random fraction r from 0 to 1 onto the range and drops the decimals. With min 10 and
// max 15, r = 0.5 gives 12.5 and so 12; 15 itself needs r = 1.
int32 FQCollectible::DrawReward(int32 min, int32 max)
{
    const float r = static_cast<float>(FMath::Rand()) / static_cast<float>(FMath::RandMax);
    return static_cast<int32>(static_cast<float>(min) + r * static_cast<float>(max - min));
}

// Draws anew on each call, so two calls for the same collectible can differ; a caller that needs
// the amount twice must keep it.
int32 FQCollectible::GetAsp(const UObject* worldContextObject) const
{
    const FQCollectiblesDataTableRow* row = FindRow(worldContextObject);
    return row ? DrawReward(row->m_aspmin, row->m_aspmax) : 0;
}

int32 FQCollectible::GetXp(const UObject* worldContextObject) const
{
    const FQCollectiblesDataTableRow* row = FindRow(worldContextObject);
    return row ? DrawReward(row->m_xpmin, row->m_xpmax) : 0;
}
