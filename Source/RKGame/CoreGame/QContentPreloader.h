// UQContentPreloader: loads the assets a preload table names, one at a time and in the background,
// and keeps them loaded for as long as the preloader lives, so that content the game needs again and
// again is in memory before it is asked for. The game singleton owns one for the engine-wide table,
// the world settings one for the level's table.
//
// Rows are taken from the end of the table, so assets load in the reverse of the row order. Rows
// marked m_notOnDedServer are skipped. An asset that fails is logged and the rest still load.
//
// The loaded objects are a reflected property: the collector keeps them while the preloader lives
// (the streamer lets go of what it loaded once a request has finished).
#pragma once

#include "Core/Delegates/DelegateHandle.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/SoftObjectPtr.h"

class UQDataTable;
class UWorld;

class UQContentPreloader : public UObject
{
    DECLARE_CLASS(UQContentPreloader, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void BeginDestroy() override;

    // Fills the list from the table (which must be given) and starts loading; before the engine has
    // its game singleton, loading waits for the first map to be loaded.
    void StartPreloading(UQDataTable* fromDatatable);
    // Starts the next load (or takes an asset that is in memory already); nothing when all are done.
    void BeginNextAssetLoad();
    // The content streamer's completion: on success exactly one loaded object.
    void OnAssetLoaded(bool bSuccess, const TArray<FStringAssetReference>& requested, const TArray<UObject*>& assets);

    bool IsComplete() const { return m_assetsToLoad.Num() == 0 && !m_isRequestOpen && !m_postLoadMapHandle.IsValid(); }
    const TArray<UObject*>& GetPreloadedAssets() const { return m_preloadedAssets; }
    const TArray<FStringAssetReference>& GetAssetsToLoad() const { return m_assetsToLoad; }

protected:
    // Asks the game singleton's content streamer for one asset; the answer comes to OnAssetLoaded on
    // the game thread. False when the streamer refused the request.
    virtual bool RequestAssetLoad(const FStringAssetReference& asset);

private:
    void OnPostLoadMap(UWorld* world);
    void UnbindPostLoadMap();

    TArray<FStringAssetReference> m_assetsToLoad;  // still to load, taken from the end
    TArray<UObject*> m_preloadedAssets;            // loaded so far, in completion order; kept alive
    FDelegateHandle m_postLoadMapHandle;           // while waiting for the first map
    bool m_isRequestOpen = false;                  // one request at a time
};
