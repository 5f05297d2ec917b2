// UNavigationSystem: the world's navigation. The world makes one when its map is loaded for play on a
// server or standalone (clients only when bAllowClientSideNavigation is set). It spawns one navigation
// data actor per configured agent (SupportedAgents, in config order: the index is the agent's), builds
// their meshes from the visible levels' static geometry, the area modifiers and the navigation links
// that actors export (INavRelevantInterface), and caches each mesh under
// Saved/NavCache/<Map>_<Agent>.navmesh (with streamed levels shown, <Map>_<levels>_<Agent>.navmesh),
// so an unchanged map loads its meshes instead of building them.
//
// The first build runs when navigation is first needed (a query, or the world's next tick); a
// streamed level shown or hidden marks the navigation dirty and the next tick rebuilds it. Each
// finished mesh is announced through OnNavigationGenerationFinishedDelegate.
//
// Queries name their navigation data or take the main one (the first agent's). Async path queries
// run on the worker pool and deliver on the game thread (FGameThreadTasks::Pump); cleaning up the
// system drops the pending ones without calling them.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Navigation/AsyncPathFindingQueries.h"
#include "Navigation/NavDataConfig.h"
#include "Navigation/PathFindingQuery.h"
#include "Navigation/PathFindingResult.h"

#include <memory>

class AActor;
class ANavigationData;
class ARecastNavMesh;
class ULevel;
class UNavigationPath;
class UWorld;
struct FNavMeshBuildInput;

DECLARE_MULTICAST_DELEGATE_OneParam(FOnNavDataGenericEvent, ANavigationData*);

namespace FNavigationSystem
{
enum ECreateIfEmpty
{
    Invalid = -1,
    DontCreate = 0,
    Create = 1,
};
}

class UNavigationSystem : public UObject
{
    DECLARE_CLASS(UNavigationSystem, UObject)

public:
    explicit UNavigationSystem(const FObjectInitializer& init);
    ~UNavigationSystem() override;
    static void DeclareReflection(FClassBuilder& c);

    // ---- the world's system -------------------------------------------------------------------
    // Makes the world's system when the world wants one (a game world that is no client, unless the
    // config allows client-side navigation) and it has none yet.
    static void InitializeForWorld(UWorld* world);
    // Makes it whatever the world's kind (tests, tools); the world's existing one is returned as is.
    static UNavigationSystem* CreateNavigationSystem(UWorld* world);
    static bool ShouldCreateNavigationSystem(const UWorld* world);
    static UNavigationSystem* GetNavigationSystem(const UObject* worldContextObject);
    static UNavigationSystem* GetCurrent(UWorld* world);
    template <typename T>
    static T* GetCurrent(UWorld* world) { return Cast<T>(GetCurrent(world)); }
    template <typename T>
    static T* GetCurrent(const UObject* worldContextObject) { return Cast<T>(GetNavigationSystem(worldContextObject)); }

    UWorld* GetWorld() const override { return m_world; }
    // Once per world frame: rebuilds dirty navigation.
    void Tick(float deltaSeconds);
    // Stops listening to the world, drops pending async queries and forgets the navigation data.
    void CleanUp();

    // ---- building -----------------------------------------------------------------------------
    // Builds (or loads from the cache) every navigation data now. False when none has a mesh.
    bool Build();
    // Builds when nothing was built yet.
    void ConditionalInitialBuild();
    void MarkNavigationDirty() { m_bDirty = true; }
    bool IsNavigationDirty() const { return m_bDirty; }
    // Every navigation data has a mesh and nothing changed since.
    bool IsNavigationBuilt() const;
    bool IsNavigationBuildInProgress() const { return m_bBuilding; }
    static bool IsNavigationBeingBuilt(const UObject* worldContextObject);
    // How many builds ran (each covering every navigation data).
    int32 GetNumBuilds() const { return m_numBuilds; }
    // The input the navigation data would be built from now (geometry, modifiers, links).
    void GatherBuildInput(ANavigationData& navData, FNavMeshBuildInput& outInput) const;
    // Where the navigation data's mesh is cached for the levels visible now.
    FString GetNavCacheFilename(const ANavigationData& navData) const;
    // Whether the last build of the navigation data came from its cache file.
    bool WasLoadedFromCache(const ANavigationData* navData) const;

    FOnNavDataGenericEvent OnNavigationGenerationFinishedDelegate;
    void OnNavigationGenerationFinished(ANavigationData& navData);

    // ---- navigation data ----------------------------------------------------------------------
    const TArray<FNavDataConfig>& GetSupportedAgents() const { return SupportedAgents; }
    const TArray<ANavigationData*>& GetNavDataSet() const { return NavDataSet; }
    // The first agent's data. With Create, spawns the navigation data when there is none.
    ANavigationData* GetMainNavData(FNavigationSystem::ECreateIfEmpty createNewIfNoneFound = FNavigationSystem::DontCreate);
    const ANavigationData* GetMainNavData() const { return MainNavData; }
    // The data of the agent configuration that suits these properties best: the same size, else the
    // smallest one the agent fits (radius, then height), else the largest; the main data for
    // properties without a size.
    ANavigationData* GetNavDataForProps(const FNavAgentProperties& agentProperties);
    const ANavigationData* GetNavDataForProps(const FNavAgentProperties& agentProperties) const;
    // By agent index (the order of SupportedAgents); null outside it.
    ANavigationData* GetNavDataForAgentIndex(int32 agentIndex) const;
    int32 GetSupportedAgentIndex(const ANavigationData* navData) const;
    int32 GetSupportedAgentIndex(const FNavAgentProperties& agentProperties) const;
    // Adds navigation data made elsewhere (placed in a map) to its agent's slot when that is free.
    // True when it is (or already was) registered.
    bool RequestRegistration(ANavigationData* navData);
    void UnregisterNavData(ANavigationData* navData);

    // ---- queries ------------------------------------------------------------------------------
    // Extent INVALID_NAVEXTENT: the navigation data's default query extent; a null navData: the main one.
    bool ProjectPointToNavigation(const FVector& point, FNavLocation& outLocation, const FVector& extent = INVALID_NAVEXTENT,
                                  const ANavigationData* navData = nullptr, FSharedConstNavQueryFilter queryFilter = nullptr) const;
    // A query without navigation data runs on the main data (or the agent's, in the second form).
    FPathFindingResult FindPathSync(FPathFindingQuery query, EPathFindingMode::Type mode = EPathFindingMode::Regular);
    FPathFindingResult FindPathSync(const FNavAgentProperties& agentProperties, FPathFindingQuery query,
                                    EPathFindingMode::Type mode = EPathFindingMode::Regular);
    // The query's id, never 0; 0 when it could not be queued (no navigation data, no mesh).
    uint32 FindPathAsync(const FNavAgentProperties& agentProperties, FPathFindingQuery query, const FNavPathQueryDelegate& resultDelegate,
                         EPathFindingMode::Type mode = EPathFindingMode::Regular);
    void AbortAsyncFindPathRequest(uint32 asyncPathQueryId);
    int32 GetNumPendingAsyncQueries() const;
    bool GetRandomPoint(FNavLocation& outLocation, ANavigationData* navData = nullptr, FSharedConstNavQueryFilter queryFilter = nullptr);
    bool GetRandomReachablePointInRadius(const FVector& origin, float radius, FNavLocation& outLocation, ANavigationData* navData = nullptr,
                                         FSharedConstNavQueryFilter queryFilter = nullptr) const;
    bool GetRandomPointInNavigableRadius(const FVector& origin, float radius, FNavLocation& outLocation, ANavigationData* navData = nullptr,
                                         FSharedConstNavQueryFilter queryFilter = nullptr) const;

    // ---- script-facing helpers ------------------------------------------------------------------
    // A path on the main navigation data (or the pathfinding context's, when it is navigation data);
    // null without a navigation system.
    static UNavigationPath* FindPathToLocationSynchronously(UObject* worldContextObject, const FVector& pathStart, const FVector& pathEnd,
                                                            AActor* pathfindingContext = nullptr);
    // True when the ray along the main navigation data hits its edge; outHitLocation the stop point.
    static bool NavigationRaycast(UObject* worldContextObject, const FVector& rayStart, const FVector& rayEnd, FVector& outHitLocation,
                                  FSharedConstNavQueryFilter queryFilter = nullptr);

    void AddReferencedObjects(FReferenceCollector& collector) override;
    void BeginDestroy() override;

    // ---- config -------------------------------------------------------------------------------
    TArray<FNavDataConfig> SupportedAgents;
    bool bAllowClientSideNavigation = false;
    // Meshes are cached under Saved/NavCache/ (switched off, every build builds).
    bool bUseNavCache = true;

private:
    void SetWorld(UWorld* world);
    void SpawnNavigationData();
    ARecastNavMesh* SpawnNavDataFor(int32 agentIndex);
    void OnLevelChanged(ULevel* level, UWorld* world);
    ANavigationData* ResolveNavData(const FPathFindingQuery& query, const FNavAgentProperties* agentProperties);
    void ResolveQuery(FPathFindingQuery& query, const FNavAgentProperties* agentProperties);

    UWorld* m_world = nullptr;
    TArray<ANavigationData*> NavDataSet;  // by agent index; null where none could be made
    ANavigationData* MainNavData = nullptr;
    TArray<ANavigationData*> m_loadedFromCache;
    std::unique_ptr<FAsyncPathFindingQueries> m_asyncQueries;
    FDelegateHandle m_levelAddedHandle;
    FDelegateHandle m_levelRemovedHandle;
    int32 m_numBuilds = 0;
    bool m_bDirty = true;
    bool m_bEverBuilt = false;
    bool m_bBuilding = false;
};
