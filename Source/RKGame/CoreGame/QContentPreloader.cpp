#include "CoreGame/QContentPreloader.h"

#include "Content/StreamableManager.h"
#include "CoreGame/QPreloadedAssetDataTableRow.h"
#include "Engine/DataTable.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQContentPreloader, "/Script/RKGame", CLASS_None)

UQContentPreloader::UQContentPreloader(const FObjectInitializer& init) : Super(init) {}

UQContentPreloader::~UQContentPreloader() = default;

void UQContentPreloader::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_preloadedAssets", &UQContentPreloader::m_preloadedAssets, CPF_Transient);
}

void UQContentPreloader::BeginDestroy()
{
    UnbindPostLoadMap();
    m_assetsToLoad.Empty();
    m_preloadedAssets.Empty();
    m_openHandle.Reset();
    m_streamer.reset();
    Super::BeginDestroy();
}

void UQContentPreloader::StartPreloading(UDataTable* fromDatatable)
{
    check(fromDatatable);
    for (const FName& rowName : fromDatatable->GetRowNames())
    {
        const FQPreloadedAssetDataTableRow* row = fromDatatable->FindRow<FQPreloadedAssetDataTableRow>(rowName, FString(), true);
        check(row);
        if (!row->m_notOnDedServer) m_assetsToLoad.Add(row->m_assetToLoad);
    }
    if (GEngine && GEngine->GameSingleton)
    {
        BeginNextAssetLoad();
        return;
    }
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
    UnbindPostLoadMap();
    while (m_assetsToLoad.Num() > 0)
    {
        const FStringAssetReference asset = m_assetsToLoad.Pop();
        // taken at once when it is fully loaded already
        UObject* loaded = asset.ResolveObject();
        if (loaded && loaded->HasAnyFlags(RF_WasLoaded) && !loaded->HasAnyFlags(RF_NeedLoad) && (!m_streamer || m_streamer->IsAsyncLoadComplete(asset)))
        {
            m_preloadedAssets.Add(loaded);
            continue;
        }
        m_isRequestOpen = true;
        RequestAssetLoad(asset);
        return;
    }
}

void UQContentPreloader::RequestAssetLoad(const FStringAssetReference& asset)
{
    if (!m_streamer) m_streamer = std::make_unique<FStreamableManager>();
    TWeakObjectPtr<UQContentPreloader> weakThis(this);
    // the completion never runs inside RequestAsyncLoad, so the handle is kept by then
    m_openHandle = m_streamer->RequestAsyncLoad(
        asset,
        [weakThis, asset]() {
            UQContentPreloader* preloader = weakThis.Get();
            if (!preloader) return;
            TSharedPtr<FStreamableHandle> handle = std::move(preloader->m_openHandle);
            UObject* loaded = handle ? handle->GetLoadedAsset() : nullptr;
            TArray<UObject*> assets;
            if (loaded) assets.Add(loaded);
            TArray<FStringAssetReference> requested;
            requested.Add(asset);
            preloader->OnAssetLoaded(loaded != nullptr, requested, &assets);
        },
        1, FString("UQContentPreloader::BeginNextAssetLoad"));
}

void UQContentPreloader::OnAssetLoaded(bool bSuccess, const TArray<FStringAssetReference>& requested, const TArray<UObject*>* assets)
{
    m_isRequestOpen = false;
    if (bSuccess)
    {
        check(assets && assets->Num() == 1);
        check((*assets)[0]);
        m_preloadedAssets.Add((*assets)[0]);
    }
    else
    {
        UE_LOG(LogQContentPreloader, Error, "UQContentPreloader::OnAssetLoaded: Error loading asset %s", requested.Num() > 0 ? *requested[0].ToString() : "");
    }
    BeginNextAssetLoad();
}
