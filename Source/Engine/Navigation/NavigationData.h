// ANavigationData: a navigation mesh as an actor of the world, one per configured agent (the
// navigation system spawns them). It carries the agent's configuration, the area classes it knows
// with the ids it gave them, and the default query filter every query without its own filter uses;
// the answers themselves come from the kind of data (ARecastNavMesh). Without built data every query
// answers "nothing found".
//
// The default filter is shared, not copied: the game changes its costs and exclude flags in place,
// and the filter survives rebuilds of the mesh.
#pragma once

#include "Engine/Actor.h"
#include "Navigation/NavAreaRegistry.h"
#include "Navigation/NavDataConfig.h"
#include "Navigation/PathFindingQuery.h"
#include "Navigation/PathFindingResult.h"

class FRecastNavMeshQueries;
class UNavigationSystem;

class ANavigationData : public AActor
{
    DECLARE_CLASS(ANavigationData, AActor)

public:
    explicit ANavigationData(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- configuration ------------------------------------------------------------------------
    const FNavDataConfig& GetConfig() const { return NavDataConfig; }
    virtual void SetConfig(const FNavDataConfig& config);
    // The agent's index among the navigation system's supported agents; INDEX_NONE for data the
    // system did not make.
    int32 GetAgentIndex() const { return m_agentIndex; }
    void SetAgentIndex(int32 index) { m_agentIndex = index; }
    const FVector& GetDefaultQueryExtent() const { return NavDataConfig.DefaultQueryExtent; }
    UNavigationSystem* GetNavigationSystem() const;

    // ---- areas --------------------------------------------------------------------------------
    // The id a newly registered area class asks for; INDEX_NONE lets the registry take the lowest free
    // one. The game's mesh class answers fixed ids for its own areas.
    virtual int32 GetNewAreaID(const UClass* areaClass) const { return INDEX_NONE; }
    // Registers the class when it is new (giving the default filter its costs); INDEX_NONE for a class
    // that is no area. The null area answers NavAreaIds::Null.
    int32 RegisterAreaClass(UClass* areaClass);
    // Every native area class, those asking for fixed ids first.
    void RegisterAllAreaClasses();
    int32 GetAreaID(const UClass* areaClass) const { return m_areas.GetAreaID(areaClass); }
    UClass* GetAreaClass(int32 areaId) const { return m_areas.GetAreaClass(areaId); }
    const FNavAreaRegistry& GetAreaRegistry() const { return m_areas; }

    // ---- filters ------------------------------------------------------------------------------
    const FSharedNavQueryFilter& GetDefaultQueryFilter() const { return m_defaultQueryFilter; }
    // The filter given, or the default one when it is null.
    FSharedConstNavQueryFilter GetQueryFilter(const FSharedConstNavQueryFilter& filter) const;

    // ---- built data ---------------------------------------------------------------------------
    // The mesh's queries, null before the first build.
    virtual TSharedPtr<const FRecastNavMeshQueries> GetQueries() const { return nullptr; }
    bool HasNavData() const;

    // ---- queries (querier: who asks, for the engine's bookkeeping; unused here) -----------------
    // The nearest point of the mesh inside the box of half size extent around point (INVALID_NAVEXTENT:
    // the config's default query extent). False, outLocation at the point, when there is none.
    virtual bool ProjectPoint(const FVector& point, FNavLocation& outLocation, const FVector& extent,
                              FSharedConstNavQueryFilter filter = nullptr, const UObject* querier = nullptr) const;
    virtual FPathFindingResult FindPath(const FNavAgentProperties& agentProperties, const FPathFindingQuery& query) const;
    // True when the ray hits the mesh's edge before end; outHitLocation is then the point on that edge.
    virtual bool Raycast(const FVector& rayStart, const FVector& rayEnd, FVector& outHitLocation,
                         FSharedConstNavQueryFilter filter = nullptr, const UObject* querier = nullptr) const;
    // A point on the mesh; an invalid location (no node) when there is no mesh.
    virtual FNavLocation GetRandomPoint(FSharedConstNavQueryFilter filter = nullptr, const UObject* querier = nullptr) const;
    virtual bool GetRandomReachablePointInRadius(const FVector& origin, float radius, FNavLocation& outResult,
                                                 FSharedConstNavQueryFilter filter = nullptr, const UObject* querier = nullptr) const;
    virtual bool GetRandomPointInNavigableRadius(const FVector& origin, float radius, FNavLocation& outResult,
                                                 FSharedConstNavQueryFilter filter = nullptr, const UObject* querier = nullptr) const;

    // Runs a path query on the mesh it names, with its filter (null: that mesh's default).
    static FPathFindingResult FindPathWithQueries(const FPathFindingQuery& query);

    FNavDataConfig NavDataConfig;

protected:
    // Queries call this before they look at the built data: a navigation system that has not built
    // yet builds now, so the first question gets a real answer.
    void EnsureBuilt() const;

    FNavAreaRegistry m_areas;
    FSharedNavQueryFilter m_defaultQueryFilter;
    int32 m_agentIndex = INDEX_NONE;
};
