/*
 * Keeps one built mesh together with the query object that searches it, and answers polygon
 * questions by passing them on to that object. SetNavMeshData replaces the two together, so they
 * describe the same mesh. Reads go through GetBuiltQueries, which calls EnsureBuilt first and
 * gives null when there is still no mesh; the setters call EnsureBuilt themselves because they
 * need the queries non-const. Calls without a mesh fail quietly, with false or an invalid value.
 */
#include "Navigation/RecastNavMesh.h"

#include "Navigation/NavArea.h"

IMPLEMENT_CLASS(ARecastNavMesh, "/Script/Engine", CLASS_Config)

ARecastNavMesh::ARecastNavMesh(const FObjectInitializer& init) : Super(init) {}

void ARecastNavMesh::DeclareReflection(FClassBuilder& c)
{
    // The strings are the names the properties are registered under, so a renamed member should
    // keep its string, or existing config values no longer match it.
    c.Property("AgentRadius", &ARecastNavMesh::AgentRadius, CPF_Edit | CPF_Config);
    c.Property("AgentHeight", &ARecastNavMesh::AgentHeight, CPF_Edit | CPF_Config);
    c.Property("AgentMaxStepHeight", &ARecastNavMesh::AgentMaxStepHeight, CPF_Edit | CPF_Config);
    c.Property("AgentMaxSlope", &ARecastNavMesh::AgentMaxSlope, CPF_Edit | CPF_Config);
    c.Property("CellSize", &ARecastNavMesh::CellSize, CPF_Edit | CPF_Config);
    c.Property("CellHeight", &ARecastNavMesh::CellHeight, CPF_Edit | CPF_Config);
    c.Property("MinRegionArea", &ARecastNavMesh::MinRegionArea, CPF_Edit | CPF_Config);
    c.Property("MergeRegionSize", &ARecastNavMesh::MergeRegionSize, CPF_Edit | CPF_Config);
    c.Property("MaxSimplificationError", &ARecastNavMesh::MaxSimplificationError, CPF_Edit | CPF_Config);
    c.Property("MaxEdgeLength", &ARecastNavMesh::MaxEdgeLength, CPF_Edit | CPF_Config);
    c.Property("MaxVertsPerPoly", &ARecastNavMesh::MaxVertsPerPoly, CPF_Edit | CPF_Config);
}

// A negative size in the agent configuration means "not given" and leaves the property as it was,
// while 0 counts as a value. With AgentRadius -1 the default of 34 stays; with 0 the radius
// becomes 0.
void ARecastNavMesh::SetConfig(const FNavDataConfig& config)
{
    Super::SetConfig(config);
    if (config.AgentRadius >= 0.f) AgentRadius = config.AgentRadius;
    if (config.AgentHeight >= 0.f) AgentHeight = config.AgentHeight;
    if (config.AgentStepHeight >= 0.f) AgentMaxStepHeight = config.AgentStepHeight;
}

// The settings are a snapshot by value: changing a property afterwards has no effect on settings
// already handed out.
FNavMeshBuildSettings ARecastNavMesh::GetBuildSettings() const
{
    FNavMeshBuildSettings settings;
    settings.AgentRadius = AgentRadius;
    settings.AgentHeight = AgentHeight;
    settings.AgentMaxStepHeight = AgentMaxStepHeight;
    settings.AgentMaxSlope = AgentMaxSlope;
    settings.CellSize = CellSize;
    settings.CellHeight = CellHeight;
    settings.MinRegionArea = MinRegionArea;
    settings.MergeRegionSize = MergeRegionSize;
    settings.MaxSimplificationError = MaxSimplificationError;
    settings.MaxEdgeLength = MaxEdgeLength;
    settings.MaxVertsPerPoly = MaxVertsPerPoly;
    return settings;
}

void ARecastNavMesh::SetNavMeshData(TSharedPtr<FRecastNavMeshData> data)
{
    m_navMeshData = std::move(data);
    // The queries hold the mesh too, so clearing the data alone would leave the old mesh alive and
    // still answering.
    if (!m_navMeshData.IsValid())
    {
        m_queries.Reset();
        return;
    }
    m_queries = MakeShared<FRecastNavMeshQueries>(m_navMeshData);
    // The query object is new with each mesh and knows nothing of this actor, so the extent has to
    // be handed over again each time.
    m_queries->SetDefaultQueryExtent(GetDefaultQueryExtent());
    // queries made straight on the mesh (async ones without a filter) see the same costs
    *m_queries->GetDefaultQueryFilter() = *m_defaultQueryFilter;
}

// EnsureBuilt comes before m_queries is read, so a mesh set during that call is the one returned.
// The raw pointer shares no ownership: use it within the call and do not keep it across a
// SetNavMeshData.
const FRecastNavMeshQueries* ARecastNavMesh::GetBuiltQueries() const
{
    EnsureBuilt();
    return m_queries.IsValid() && m_queries->HasNavData() ? m_queries.Get() : nullptr;
}

bool ARecastNavMesh::NavMeshRaycast(const ANavigationData* self, const FVector& rayStart, const FVector& rayEnd, FVector& outHitLocation,
                                    FSharedConstNavQueryFilter filter, const UObject* querier)
{
    if (!self)
    {
        outHitLocation = rayStart;
        return false;
    }
    return self->Raycast(rayStart, rayEnd, outHitLocation, filter, querier);
}

NavNodeRef ARecastNavMesh::FindNearestPoly(const FVector& location, const FVector& extent, FSharedConstNavQueryFilter filter,
                                           const UObject*) const
{
    const FRecastNavMeshQueries* queries = GetBuiltQueries();
    if (!queries) return INVALID_NAVNODEREF;
    // INVALID_NAVEXTENT is FLT_MAX on each axis, a marker and no real half size, so it is swapped
    // for the default before the search.
    return queries->FindNearestPoly(location, extent == INVALID_NAVEXTENT ? GetDefaultQueryExtent() : extent, GetQueryFilter(filter));
}

bool ARecastNavMesh::GetPolysInBox(const FBox& box, TArray<NavNodeRef>& outPolys, FSharedConstNavQueryFilter filter, const UObject*) const
{
    // Emptied before the mesh is looked for, so a call that fails for want of a mesh does not
    // leave the caller with polygons from an earlier one. The two searches below do the same.
    outPolys.Reset();
    const FRecastNavMeshQueries* queries = GetBuiltQueries();
    return queries && queries->GetPolysInBox(box, outPolys, GetQueryFilter(filter));
}

bool ARecastNavMesh::GetPolysInRadius(const FVector& origin, float radius, TArray<NavNodeRef>& outPolys, FSharedConstNavQueryFilter filter,
                                      const UObject*) const
{
    outPolys.Reset();
    const FRecastNavMeshQueries* queries = GetBuiltQueries();
    return queries && queries->GetPolysInRadius(origin, radius, outPolys, GetQueryFilter(filter));
}

bool ARecastNavMesh::GetPolysWithinPathingDistance(const FVector& origin, float pathingDistance, TArray<NavNodeRef>& outPolys,
                                                   FSharedConstNavQueryFilter filter, const UObject*) const
{
    outPolys.Reset();
    const FRecastNavMeshQueries* queries = GetBuiltQueries();
    return queries && queries->GetPolysWithinPathingDistance(origin, pathingDistance, outPolys, GetQueryFilter(filter));
}

bool ARecastNavMesh::GetPolyCenter(NavNodeRef polyRef, FVector& outCenter) const
{
    const FRecastNavMeshQueries* queries = GetBuiltQueries();
    return queries && queries->GetPolyCenter(polyRef, outCenter);
}

bool ARecastNavMesh::GetPolyVerts(NavNodeRef polyRef, TArray<FVector>& outVerts) const
{
    const FRecastNavMeshQueries* queries = GetBuiltQueries();
    return queries && queries->GetPolyVerts(polyRef, outVerts);
}

bool ARecastNavMesh::GetPolyFlags(NavNodeRef polyRef, uint16& outPolyFlags) const
{
    const FRecastNavMeshQueries* queries = GetBuiltQueries();
    return queries && queries->GetPolyFlags(polyRef, outPolyFlags);
}

bool ARecastNavMesh::GetPolyFlags(NavNodeRef polyRef, uint16& outPolyFlags, uint16& outAreaFlags) const
{
    // Set before the lookup, so it is 0 even when the polygon is unknown and the call returns
    // false.
    outAreaFlags = 0;
    return GetPolyFlags(polyRef, outPolyFlags);
}

// The change goes into the current mesh's queries, so it lasts until SetNavMeshData brings in
// another mesh.
bool ARecastNavMesh::SetPolyFlags(NavNodeRef polyRef, uint16 polyFlags)
{
    EnsureBuilt();
    return m_queries.IsValid() && m_queries->SetPolyFlags(polyRef, polyFlags);
}

uint32 ARecastNavMesh::GetPolyAreaID(NavNodeRef polyRef) const
{
    uint8 area = 0;
    const FRecastNavMeshQueries* queries = GetBuiltQueries();
    // Area 0 is the walkable default and a valid answer, so failure needs a value no uint8 can
    // hold: INDEX_NONE as uint32.
    return queries && queries->GetPolyArea(polyRef, area) ? area : static_cast<uint32>(INDEX_NONE);
}

bool ARecastNavMesh::SetPolyArea(NavNodeRef polyRef, uint8 areaId)
{
    EnsureBuilt();
    return m_queries.IsValid() && m_queries->SetPolyArea(polyRef, areaId);
}

bool ARecastNavMesh::SetPolyArea(NavNodeRef polyRef, TSubclassOf<UNavArea> areaClass)
{
    const int32 id = RegisterAreaClass(areaClass.Get());
    // Both refusals must come before the cast below: INDEX_NONE (-1) would turn into 255 as a
    // uint8, the same value as the null area, which is never stored on a polygon.
    if (id == INDEX_NONE || id == NavAreaIds::Null) return false;
    return SetPolyArea(polyRef, static_cast<uint8>(id));
}
