// ARecastNavMesh: navigation data built by Recast into one Detour tile. Its build parameters are
// config properties ([/Script/Engine.RecastNavMesh]); the agent's radius, height and step come from
// the navigation system's agent configuration. It holds the built mesh and its queries, and adds the
// polygon-level questions and changes (nearest polygon, polygons around a point, centres and
// vertices, flags and areas) the game's AI uses.
//
// A rebuild swaps in a new mesh: polygon references, flags and areas set on the old one are gone, and
// queries still running on it (async paths) finish on the old mesh, which they keep alive.
#pragma once

#include "Navigation/NavMeshBuildSettings.h"
#include "Navigation/NavigationData.h"
#include "Navigation/RecastNavMeshData.h"
#include "Navigation/RecastNavMeshQueries.h"

class UNavArea;

class ARecastNavMesh : public ANavigationData
{
    DECLARE_CLASS(ARecastNavMesh, ANavigationData)

public:
    explicit ARecastNavMesh(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void SetConfig(const FNavDataConfig& config) override;
    FNavMeshBuildSettings GetBuildSettings() const;

    // ---- built data ---------------------------------------------------------------------------
    // Null clears the mesh.
    void SetNavMeshData(TSharedPtr<FRecastNavMeshData> data);
    const TSharedPtr<FRecastNavMeshData>& GetRecastNavMeshData() const { return m_navMeshData; }
    TSharedPtr<const FRecastNavMeshQueries> GetQueries() const override { return m_queries; }
    bool HasValidNavmesh() const { return m_queries.IsValid() && m_queries->HasNavData(); }
    int32 GetNumPolys() const { return m_navMeshData.IsValid() ? m_navMeshData->GetNumPolys() : 0; }
    FBox GetNavMeshBounds() const { return m_navMeshData.IsValid() ? m_navMeshData->GetBounds() : FBox(); }

    // ---- rays ---------------------------------------------------------------------------------
    // The engine's form of the mesh ray: true when the ray is blocked before rayEnd, outHitLocation
    // the point where it stops. False without a mesh (outHitLocation then rayStart).
    static bool NavMeshRaycast(const ANavigationData* self, const FVector& rayStart, const FVector& rayEnd, FVector& outHitLocation,
                               FSharedConstNavQueryFilter filter = nullptr, const UObject* querier = nullptr);

    // ---- polygons -----------------------------------------------------------------------------
    // Extent INVALID_NAVEXTENT: the default query extent.
    NavNodeRef FindNearestPoly(const FVector& location, const FVector& extent, FSharedConstNavQueryFilter filter = nullptr,
                               const UObject* querier = nullptr) const;
    bool GetPolysInBox(const FBox& box, TArray<NavNodeRef>& outPolys, FSharedConstNavQueryFilter filter = nullptr,
                       const UObject* querier = nullptr) const;
    // Within radius horizontally of origin and within the default extent's height of it.
    bool GetPolysInRadius(const FVector& origin, float radius, TArray<NavNodeRef>& outPolys, FSharedConstNavQueryFilter filter = nullptr,
                          const UObject* querier = nullptr) const;
    bool GetPolysWithinPathingDistance(const FVector& origin, float pathingDistance, TArray<NavNodeRef>& outPolys,
                                       FSharedConstNavQueryFilter filter = nullptr, const UObject* querier = nullptr) const;
    bool GetPolyCenter(NavNodeRef polyRef, FVector& outCenter) const;
    bool GetPolyVerts(NavNodeRef polyRef, TArray<FVector>& outVerts) const;
    bool GetPolyFlags(NavNodeRef polyRef, uint16& outPolyFlags) const;
    // The engine's pair: the polygon's flags and its area's flags (areas carry none here: 0).
    bool GetPolyFlags(NavNodeRef polyRef, uint16& outPolyFlags, uint16& outAreaFlags) const;
    bool SetPolyFlags(NavNodeRef polyRef, uint16 polyFlags);
    // The polygon's area id; INDEX_NONE (as uint32) for an unknown polygon.
    uint32 GetPolyAreaID(NavNodeRef polyRef) const;
    bool SetPolyArea(NavNodeRef polyRef, uint8 areaId);
    // By class (registered on first use); false for a class that is no walkable area.
    bool SetPolyArea(NavNodeRef polyRef, TSubclassOf<UNavArea> areaClass);
    bool IsValidPolyRef(NavNodeRef polyRef) const { return m_queries.IsValid() && m_queries->IsValidPolyRef(polyRef); }

    // ---- build parameters (config) --------------------------------------------------------------
    float AgentRadius = 34.f;
    float AgentHeight = 144.f;
    float AgentMaxStepHeight = 35.f;
    float AgentMaxSlope = 44.f;
    float CellSize = 19.f;
    float CellHeight = 10.f;
    float MinRegionArea = 0.f;
    float MergeRegionSize = 400.f;
    float MaxSimplificationError = 1.3f;
    float MaxEdgeLength = 1200.f;
    int32 MaxVertsPerPoly = 6;

private:
    const FRecastNavMeshQueries* GetBuiltQueries() const;

    TSharedPtr<FRecastNavMeshData> m_navMeshData;
    TSharedPtr<FRecastNavMeshQueries> m_queries;
};
