/*
 * Implements what a navigation mesh actor does whatever its kind of mesh: it registers area
 * classes and passes queries on. The member queries for points, rays and paths first let the
 * navigation system do its initial build, then fetch the mesh's queries through the virtual
 * GetQueries, put the default filter in place of a null one and forward the call. Registration and
 * those queries share m_defaultQueryFilter, so a cost set there counts for every query that brings
 * no filter.
 */
#include "Navigation/NavigationData.h"

#include "Engine/World.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastNavMeshQueries.h"

IMPLEMENT_CLASS(ANavigationData, "/Script/Engine", CLASS_Abstract)

ANavigationData::ANavigationData(const FObjectInitializer& init) : Super(init), m_defaultQueryFilter(MakeShared<FNavigationQueryFilter>())
{
    PrimaryActorTick.bCanEverTick = false;
    m_areas.ApplyDefaultCosts(*m_defaultQueryFilter);
}

void ANavigationData::DeclareReflection(FClassBuilder& c)
{
    c.Property("NavDataConfig", &ANavigationData::NavDataConfig, CPF_Edit);
}

void ANavigationData::SetConfig(const FNavDataConfig& config)
{
    NavDataConfig = config;
}

UNavigationSystem* ANavigationData::GetNavigationSystem() const
{
    UWorld* world = GetWorld();
    return world ? world->GetNavigationSystem() : nullptr;
}

int32 ANavigationData::RegisterAreaClass(UClass* areaClass)
{
    if (!FNavAreaRegistry::IsNavAreaClass(areaClass)) return INDEX_NONE;
    const int32 known = m_areas.GetAreaID(areaClass);
    // Returning early for a known class also protects its costs: registering it twice does not
    // reset what the game has set since.
    if (known != INDEX_NONE) return known;
    const int32 id = m_areas.RegisterArea(areaClass, GetNewAreaID(areaClass));
    if (id == INDEX_NONE) return INDEX_NONE;
    // the new area starts at its class's costs; the other areas keep what the game gave them
    if (const UNavArea* defaults = areaClass->GetDefaultObject<UNavArea>())
    {
        m_defaultQueryFilter->SetAreaCost(static_cast<uint8>(id), defaults->DefaultCost);
        m_defaultQueryFilter->SetFixedAreaEnteringCost(static_cast<uint8>(id), defaults->GetFixedAreaEnteringCost());
    }
    return id;
}

void ANavigationData::RegisterAllAreaClasses()
{
    // Classes without a fixed id wait in this list. Registered earlier, one of them could be given
    // the lowest free id just when another class asks for that very number.
    TArray<UClass*> rest;
    for (UClass* cls : GetAllClasses())
    {
        if (!FNavAreaRegistry::IsNavAreaClass(cls) || cls->HasAnyClassFlags(CLASS_Abstract)) continue;
        if (GetNewAreaID(cls) != INDEX_NONE) RegisterAreaClass(cls);
        else rest.Add(cls);
    }
    for (UClass* cls : rest) RegisterAreaClass(cls);
}

FSharedConstNavQueryFilter ANavigationData::GetQueryFilter(const FSharedConstNavQueryFilter& filter) const
{
    return filter.IsValid() ? filter : FSharedConstNavQueryFilter(m_defaultQueryFilter);
}

bool ANavigationData::HasNavData() const
{
    // Does not call EnsureBuilt, so false may only mean that the first build has not run yet.
    const TSharedPtr<const FRecastNavMeshQueries> queries = GetQueries();
    return queries.IsValid() && queries->HasNavData();
}

void ANavigationData::EnsureBuilt() const
{
    // Without a world or a navigation system nothing is built, and the callers go on with whatever
    // GetQueries returns.
    if (UNavigationSystem* navSys = GetNavigationSystem()) navSys->ConditionalInitialBuild();
}

bool ANavigationData::ProjectPoint(const FVector& point, FNavLocation& outLocation, const FVector& extent, FSharedConstNavQueryFilter filter,
                                   const UObject*) const
{
    EnsureBuilt();
    // Fetched after EnsureBuilt, since the build may be what creates it. Holding the shared
    // pointer keeps the queries alive for the whole call.
    const TSharedPtr<const FRecastNavMeshQueries> queries = GetQueries();
    if (!queries.IsValid())
    {
        outLocation = FNavLocation(point);
        return false;
    }
    const FVector& given = extent == INVALID_NAVEXTENT ? GetDefaultQueryExtent() : extent;
    // Extents are half sizes, so a negative one is read as its positive value.
    const FVector useExtent(FMath::Abs(given.X), FMath::Abs(given.Y), FMath::Abs(given.Z));
    if (!queries->ProjectPoint(point, outLocation, useExtent, GetQueryFilter(filter))) return false;
    // Detour picks polygons whose bounds touch the box; the point it found must lie in the box too
    constexpr float Tolerance = 0.01f;
    // With a half size of 50 on X, a point found 50.005 away still passes and one 50.02 away is
    // refused.
    const FVector delta = outLocation.Location - point;
    if (FMath::Abs(delta.X) <= useExtent.X + Tolerance && FMath::Abs(delta.Y) <= useExtent.Y + Tolerance &&
        FMath::Abs(delta.Z) <= useExtent.Z + Tolerance)
    {
        return true;
    }
    // The query has already written the refused point, so the output is set back to the point
    // asked for.
    outLocation = FNavLocation(point);
    return false;
}

FPathFindingResult ANavigationData::FindPath(const FNavAgentProperties&, const FPathFindingQuery& query) const
{
    EnsureBuilt();
    // The caller's query is const, so a copy is changed. Its mesh is replaced by this actor's,
    // whichever one the caller had named.
    FPathFindingQuery own = query;
    own.NavData = GetQueries();
    own.QueryFilter = GetQueryFilter(query.QueryFilter);
    return FindPathWithQueries(own);
}

FPathFindingResult ANavigationData::FindPathWithQueries(const FPathFindingQuery& query)
{
    // A static call has no actor to build for: a query whose mesh is missing or empty ends in an
    // error.
    if (!query.NavData.IsValid() || !query.NavData->HasNavData()) return FPathFindingResult(ENavigationQueryResult::Error);
    FPathFindingResult result;
    // A path handed in by the caller is filled in place, so those who hold it see the new route;
    // otherwise a new one is made.
    result.Path = query.PathInstanceToFill.IsValid() ? query.PathInstanceToFill : FNavPathSharedPtr(MakeShared<FNavMeshPath>());
    result.Result = query.NavData->FindPath(query.StartLocation, query.EndLocation, *result.Path, query.QueryFilter, query.bAllowPartialPaths);
    return result;
}

bool ANavigationData::Raycast(const FVector& rayStart, const FVector& rayEnd, FVector& outHitLocation, FSharedConstNavQueryFilter filter,
                              const UObject*) const
{
    EnsureBuilt();
    const TSharedPtr<const FRecastNavMeshQueries> queries = GetQueries();
    if (!queries.IsValid())
    {
        // Without a mesh the ray counts as not hitting, and the output stays at its start.
        outHitLocation = rayStart;
        return false;
    }
    return queries->Raycast(rayStart, rayEnd, outHitLocation, GetQueryFilter(filter));
}

FNavLocation ANavigationData::GetRandomPoint(FSharedConstNavQueryFilter filter, const UObject*) const
{
    EnsureBuilt();
    FNavLocation location;
    const TSharedPtr<const FRecastNavMeshQueries> queries = GetQueries();
    // The query's own answer is dropped, so a caller can judge success only by the location
    // returned.
    if (queries.IsValid()) queries->GetRandomPoint(location, GetQueryFilter(filter));
    return location;
}

bool ANavigationData::GetRandomReachablePointInRadius(const FVector& origin, float radius, FNavLocation& outResult,
                                                      FSharedConstNavQueryFilter filter, const UObject*) const
{
    EnsureBuilt();
    const TSharedPtr<const FRecastNavMeshQueries> queries = GetQueries();
    // Without queries the result is false and outResult is left untouched.
    return queries.IsValid() && queries->GetRandomReachablePointInRadius(origin, radius, outResult, GetQueryFilter(filter));
}

bool ANavigationData::GetRandomPointInNavigableRadius(const FVector& origin, float radius, FNavLocation& outResult,
                                                      FSharedConstNavQueryFilter filter, const UObject*) const
{
    EnsureBuilt();
    const TSharedPtr<const FRecastNavMeshQueries> queries = GetQueries();
    return queries.IsValid() && queries->GetRandomPointInNavigableRadius(origin, radius, outResult, GetQueryFilter(filter));
}
