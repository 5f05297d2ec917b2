/*
 * Runs a chain of single asset loads. StartPreloading fills the list, BeginNextAssetLoad takes an
 * entry and requests it, and OnAssetLoaded stores the result and calls BeginNextAssetLoad again
 * until the list is empty. When the game singleton does not exist yet, the post-load-map delegate
 * starts the chain instead.
 */
#include "CoreGame/QContentPreloader.h"

#include "ContentStreaming/QContentStreamer.h"
#include "CoreGame/QPreloadedAssetDataTableRow.h"
#include "DataTable/QDataTable.h"
#include "Engine/Engine.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQContentPreloader, "/Script/RKGame", CLASS_None)

void UQContentPreloader::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_preloadedAssets", &UQContentPreloader::m_preloadedAssets, CPF_Transient);
}

void UQContentPreloader::BeginDestroy()
{
    // The map delegate and the streamer's callbacks are dropped before the lists are emptied, so
    // neither can restart the chain during destruction.
    UnbindPostLoadMap();
    UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
    if (UQContentStreamer* streamer = singleton ? singleton->GetOwnContentStreamer() : nullptr) streamer->ClearDelegatesForObject(this);
    m_assetsToLoad.Empty();
    m_preloadedAssets.Empty();
    Super::BeginDestroy();
}

void UQContentPreloader::StartPreloading(UQDataTable* fromDatatable)
{
    checkf(fromDatatable, "fromDatatable");
    for (const FName& rowName : fromDatatable->GetRowNames())
    {
        const FQPreloadedAssetDataTableRow* row = fromDatatable->FindRowOverride<FQPreloadedAssetDataTableRow>(rowName, FString(), true);
        checkf(row, "row");
        if (!row->m_notOnDedServer) m_assetsToLoad.Add(row->m_assetToLoad);
    }
    // Requests go through the game singleton's streamer, so the chain cannot start without it.
    if (GEngine && GEngine->GameSingleton)
    {
        BeginNextAssetLoad();
        return;
    }
    // The member holds one handle only. Binding again without this would lose the earlier handle
    // and leave a binding that could not be removed.
    UnbindPostLoadMap();
    m_postLoadMapHandle = FWorldDelegates::OnPostLoadMap.AddUObject(this, &UQContentPreloader::OnPostLoadMap);
}

void UQContentPreloader::OnPostLoadMap(UWorld* world)
{
    BeginNextAssetLoad();
}

void UQContentPreloader::UnbindPostLoadMap()
{
    if (!m_postLoadMapHandle.IsValid()) return;
    FWorldDelegates::OnPostLoadMap.Remove(m_postLoadMapHandle);
    m_postLoadMapHandle.Reset();
}

void UQContentPreloader::BeginNextAssetLoad()
{
    // Once the chain runs, later map loads must not start a second request beside the open one.
    UnbindPostLoadMap();
    while (m_assetsToLoad.Num() > 0)
    {
        // Removed before the outcome is known, so an asset that fails is not tried again.
        const FStringAssetReference asset = m_assetsToLoad.Pop();
        // taken at once when it is fully loaded already
        UObject* loaded = asset.ResolveObject();
        // An object still waiting for its data, or not loaded from a package, does not count as
        // ready and goes through the streamer.
        if (loaded && loaded->HasAnyFlags(RF_WasLoaded) && !loaded->HasAnyFlags(RF_NeedLoad))
        {
            m_preloadedAssets.Add(loaded);
            continue;
        }
        // Set before the request: if the answer arrived inside the call, setting it afterwards
        // would leave it true and IsComplete would stay false.
        m_isRequestOpen = true;
        if (RequestAssetLoad(asset)) return;
        // a refused request never calls back: report it like a failed load and go on
        m_isRequestOpen = false;
        UE_LOG(LogQContentPreloader, Error, "UQContentPreloader::OnAssetLoaded: Error loading asset %s", *asset.ToString());
    }
}

bool UQContentPreloader::RequestAssetLoad(const FStringAssetReference& asset)
{
    return UQEngineGameSingleton::GetContentStreamer()->RequestAsyncLoad(asset, FQContentStreamerDelegate::CreateUObject(this, &UQContentPreloader::OnAssetLoaded),
                                                                         FString("UQContentPreloader::BeginNextAssetLoad"), 1);
}

void UQContentPreloader::OnAssetLoaded(bool bSuccess, const TArray<FStringAssetReference>& requested, const TArray<UObject*>& assets)
{
    m_isRequestOpen = false;
    if (bSuccess)
    {
        // Each request names one asset, so success has to bring exactly one object.
        checkf(assets.Num() == 1, "assets->Num() == 1");
        checkf(assets[0], "(*assets)[0]");
        m_preloadedAssets.Add(assets[0]);
    }
    else
    {
        UE_LOG(LogQContentPreloader, Error, "UQContentPreloader::OnAssetLoaded: Error loading asset %s", requested.Num() > 0 ? *requested[0].ToString() : "");
    }
    BeginNextAssetLoad();
}
