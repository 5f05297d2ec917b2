/*
 * Runs the Recast steps in BuildWithHash, from converted triangles through voxels, regions and
 * contours to polygons, and hands the Detour tile to FRecastNavMeshData stamped with the input
 * hash. Build always runs them; BuildOrLoadCached first offers the same hash to FNavMeshCache and
 * builds only when that does not load. Each step reads what the one before left in the shared
 * heightfields, so their order is fixed. A failing step returns null, and the Recast objects made
 * so far are freed by their owning pointers.
 */
#include "DetourAlloc.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "Recast.h"

#include "Navigation/NavMeshBuilder.h"

#include "Core/Hash/XxHash.h"
#include "Navigation/NavMeshCache.h"
#include "Navigation/RecastHelpers.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Bump when the build changes what it makes from the same input, so old caches are rebuilt.
constexpr uint32 BuilderFormatVersion = 1;
// A grid bigger than this is a mistake in the input (stray vertices far away), not a map.
constexpr int64 MaxGridCells = int64(8192) * 8192;
constexpr float DetailSampleCells = 6.f;        // detail mesh sampling distance, in cells
constexpr float DetailSampleMaxErrorCells = 1.f;  // detail mesh height error, in cell heights

// Recast's own log goes to ours; its timers are not wanted.
class FRecastBuildContext : public rcContext
{
public:
    // The base constructor switches on both logging and timers, so the timers are switched off
    // again.
    FRecastBuildContext() : rcContext(true) { enableTimer(false); }

protected:
    // The length bounds the print, and progress messages are dropped. A Recast error shows as a
    // Warning because the build answers it by returning null.
    void doLog(const rcLogCategory category, const char* msg, const int len) override
    {
        if (category == RC_LOG_ERROR) UE_LOG(LogNavigation, Warning, "Recast: %.*s", len, msg);
        else if (category == RC_LOG_WARNING) UE_LOG(LogNavigation, Log, "Recast: %.*s", len, msg);
    }
};

// Recast objects must go back through their own free functions, not delete; the pointer type picks
// the overload.
struct FRecastDeleter
{
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T>
using TRecastPtr = std::unique_ptr<T, FRecastDeleter>;

// Gathers the bytes of all values in call order and hashes them once in Finish, so the order of
// the Add calls is part of the result.
class FHashWriter
{
public:
    template <typename T>
    void Add(const T& value)
    {
        // A struct with padding would pass this test and bring its padding bytes into the hash, so
        // structs are added field by field.
        static_assert(std::is_trivially_copyable_v<T>);
        const uint8* p = reinterpret_cast<const uint8*>(&value);
        m_bytes.insert(m_bytes.end(), p, p + sizeof(T));
    }
    void Add(const FVector& v)
    {
        Add(v.X);
        Add(v.Y);
        Add(v.Z);
    }
    // The count first, so that moving an element from one array to the next changes the hash.
    template <typename T>
    void AddArray(const TArray<T>& values)
    {
        Add(values.Num());
        for (const T& v : values) Add(v);
    }
    uint64 Finish() const { return FXxHash::Hash64(m_bytes.data(), m_bytes.size()); }

private:
    std::vector<uint8> m_bytes;
};

// Only the footprint's X and Y matter to rcMarkConvexPolyArea, which takes the vertical range
// separately, so the points go in at height 0. MinZ and MaxZ are passed unconverted, which relies
// on Unreal Z being Recast's up axis at the same scale.
void MarkModifier(rcContext& ctx, const FAreaNavModifier& modifier, rcCompactHeightfield& chf)
{
    std::vector<float> verts;
    verts.reserve(modifier.Footprint.Num() * 3);
    for (const FVector& p : modifier.Footprint)
    {
        float r[3];
        Unreal2RecastPoint(FVector(p.X, p.Y, 0.f), r);
        verts.insert(verts.end(), r, r + 3);
    }
    rcMarkConvexPolyArea(&ctx, verts.data(), modifier.Footprint.Num(), modifier.MinZ, modifier.MaxZ,
                         FNavMeshBuilder::ToRecastArea(modifier.AreaId), chf);
}
}

// FromRecastArea undoes this as long as no other area id uses Recast's own 0 and 63.
uint8 FNavMeshBuilder::ToRecastArea(uint8 areaId)
{
    if (areaId == NavAreaIds::Null) return RC_NULL_AREA;
    if (areaId == NavAreaIds::Default) return RC_WALKABLE_AREA;
    return areaId;
}

uint8 FNavMeshBuilder::FromRecastArea(uint8 recastArea)
{
    if (recastArea == RC_WALKABLE_AREA) return NavAreaIds::Default;
    if (recastArea == RC_NULL_AREA) return NavAreaIds::Null;
    return recastArea;
}

// Any new setting or input field that affects the mesh has to be added here, or a cache built with
// its old value would still match. The hash may differ where the mesh would not: empty
// TriangleAreas and an array full of Default build the same mesh, and the cost is one rebuild.
uint64 FNavMeshBuilder::ComputeInputHash(const FNavMeshBuildInput& input, const FNavMeshBuildSettings& settings)
{
    FHashWriter hash;
    hash.Add(BuilderFormatVersion);
    hash.Add(settings.AgentRadius);
    hash.Add(settings.AgentHeight);
    hash.Add(settings.AgentMaxStepHeight);
    hash.Add(settings.AgentMaxSlope);
    hash.Add(settings.CellSize);
    hash.Add(settings.CellHeight);
    hash.Add(settings.MinRegionArea);
    hash.Add(settings.MergeRegionSize);
    hash.Add(settings.MaxSimplificationError);
    hash.Add(settings.MaxEdgeLength);
    hash.Add(settings.MaxVertsPerPoly);
    hash.AddArray(input.Vertices);
    hash.AddArray(input.Indices);
    hash.AddArray(input.TriangleAreas);
    // These structs are written out by hand, so their count is added first, as AddArray does for
    // plain arrays.
    hash.Add(input.AreaModifiers.Num());
    for (const FAreaNavModifier& m : input.AreaModifiers)
    {
        hash.AddArray(m.Footprint);
        hash.Add(m.MinZ);
        hash.Add(m.MaxZ);
        hash.Add(m.AreaId);
    }
    hash.Add(input.Links.Num());
    for (const FNavigationLink& l : input.Links)
    {
        hash.Add(l.Left);
        hash.Add(l.Right);
        hash.Add(l.Direction);
        hash.Add(l.SnapRadius);
        hash.Add(l.AreaId);
        hash.Add(l.PolyFlags);
        hash.Add(l.UserId);
    }
    return hash.Finish();
}

TSharedPtr<FRecastNavMeshData> FNavMeshBuilder::Build(const FNavMeshBuildInput& input, const FNavMeshBuildSettings& settings)
{
    return BuildWithHash(input, settings, ComputeInputHash(input, settings));
}

// The hash is passed in so that BuildOrLoadCached computes it once; it must be the one for this
// input and these settings, since it is stored with the mesh and compared on the next load.
TSharedPtr<FRecastNavMeshData> FNavMeshBuilder::BuildWithHash(const FNavMeshBuildInput& input, const FNavMeshBuildSettings& settings,
                                                              uint64 inputHash)
{
    FString error;
    if (!input.Validate(error))
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshBuilder: bad input: %s", *error);
        return nullptr;
    }
    if (input.GetNumTriangles() == 0)
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshBuilder: no geometry to build from");
        return nullptr;
    }
    // The negated comparisons also refuse NaN, which fails every comparison. Both cell sizes are
    // divisors below, and a Detour polygon has room for at most DT_VERTS_PER_POLYGON corners.
    if (!(settings.CellSize > 0.f) || !(settings.CellHeight > 0.f) || !(settings.AgentHeight > 0.f) || settings.AgentRadius < 0.f ||
        settings.AgentMaxStepHeight < 0.f || settings.MaxVertsPerPoly < 3 || settings.MaxVertsPerPoly > DT_VERTS_PER_POLYGON)
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshBuilder: bad agent or cell settings");
        return nullptr;
    }

    // geometry into Recast space; the mirrored axis flips winding, so each triangle's order is too
    const int32 numVerts = input.Vertices.Num();
    const int32 numTris = input.GetNumTriangles();
    std::vector<float> verts(numVerts * 3);
    for (int32 i = 0; i < numVerts; ++i) Unreal2RecastPoint(input.Vertices[i], &verts[i * 3]);
    std::vector<int> tris(numTris * 3);
    for (int32 t = 0; t < numTris; ++t)
    {
        // Indices 4, 5, 6 become 4, 6, 5. Without the swap floors would face down in Recast space
        // and rcMarkWalkableTriangles would pass them over.
        tris[t * 3 + 0] = input.Indices[t * 3 + 0];
        tris[t * 3 + 1] = input.Indices[t * 3 + 2];
        tris[t * 3 + 2] = input.Indices[t * 3 + 1];
    }

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = settings.CellSize;
    cfg.ch = settings.CellHeight;
    cfg.walkableSlopeAngle = settings.AgentMaxSlope;
    // Each rounding goes against the agent, so the mesh never promises more room than it has. With
    // the default settings a height of 144 / 10 = 14.4 becomes 15 cells, a step of 35 / 10 = 3.5
    // becomes 3, and a radius of 34 / 19 = 1.79 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.AgentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.AgentMaxStepHeight / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.AgentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(settings.MaxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = settings.MaxSimplificationError;
    // A side length becomes an area in cells: the default merge size is 400 / 19 = 21.05 cells,
    // squared and cut to 443.
    cfg.minRegionArea = static_cast<int>(rcSqr(settings.MinRegionArea / cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(rcSqr(settings.MergeRegionSize / cfg.cs));
    cfg.maxVertsPerPoly = settings.MaxVertsPerPoly;
    // Recast wants these two in world units, unlike the cell counts above: 114 and 10 by default.
    cfg.detailSampleDist = DetailSampleCells * cfg.cs;
    cfg.detailSampleMaxError = DetailSampleMaxErrorCells * cfg.ch;
    rcCalcBounds(verts.data(), numVerts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // rcCalcGridSize rounds to the nearest cell, so an extent under half a cell counts as none: 9
    // / 19 + 0.5 = 0.97 is cut to 0.
    if (cfg.width <= 0 || cfg.height <= 0)
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshBuilder: the geometry is flat in the horizontal plane: no ground to build");
        return nullptr;
    }
    // Widened before multiplying, since 70000 x 70000 cells would overflow 32 bits. The limit is
    // on the product, so a long narrow map may exceed 8192 cells on one side.
    if (int64(cfg.width) * cfg.height > MaxGridCells)
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshBuilder: the geometry spans %d x %d cells, too large to build", cfg.width, cfg.height);
        return nullptr;
    }

    FRecastBuildContext ctx;
    TRecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return nullptr;

    // Starts out null because rcMarkWalkableTriangles writes only the triangles that are flat
    // enough and leaves the rest as they are.
    std::vector<uint8> triAreas(numTris, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), numVerts, tris.data(), numTris, triAreas.data());
    // Validate has left two cases: one area per triangle, or none, where the default walkable area
    // just marked stands.
    if (input.TriangleAreas.Num() == numTris)
    {
        for (int32 t = 0; t < numTris; ++t)
        {
            // A triangle too steep to walk stays null whatever area it was given.
            if (triAreas[t] != RC_NULL_AREA) triAreas[t] = ToRecastArea(input.TriangleAreas[t]);
        }
    }
    // Null triangles are rasterised too, which is how walls and ceilings come to block the agent.
    if (!rcRasterizeTriangles(&ctx, verts.data(), numVerts, tris.data(), triAreas.data(), numTris, *solid, cfg.walkableClimb)) return nullptr;

    // This filter can make null spans walkable again when they are a small step above walkable
    // ground, so it runs before the two that only take ground away.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    TRecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
    // The compact heightfield has its own copy of the spans, so the larger one is released before
    // the remaining steps allocate.
    solid.reset();

    // Null volumes cut before erosion, so agents keep their radius from the cut as from a wall; the
    // other areas are painted after it, so an area covers the ground the agent's centre may reach.
    for (const FAreaNavModifier& modifier : input.AreaModifiers)
    {
        if (modifier.AreaId == NavAreaIds::Null) MarkModifier(ctx, modifier, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
    for (const FAreaNavModifier& modifier : input.AreaModifiers)
    {
        // Recast skips cells that are already null, so painting cannot bring back ground that was
        // cut or eroded. Where two volumes overlap, the later one in the array wins.
        if (modifier.AreaId != NavAreaIds::Null) MarkModifier(ctx, modifier, *chf);
    }

    // rcBuildRegions grows its regions from this distance field, and both keep different areas
    // apart, so all painting must be finished by now.
    if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
    // The border size is 0 because a single tile has no neighbours to overlap.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

    TRecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return nullptr;
    TRecastPtr<rcPolyMesh> polyMesh(rcAllocPolyMesh());
    if (!polyMesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polyMesh)) return nullptr;
    TRecastPtr<rcPolyMeshDetail> detailMesh(rcAllocPolyMeshDetail());
    // Samples heights from the compact heightfield, which therefore has to live until here.
    if (!detailMesh || !rcBuildPolyMeshDetail(&ctx, *polyMesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detailMesh))
        return nullptr;
    // Detour would refuse an empty mesh as well; testing here gives the log the real reason.
    if (polyMesh->npolys == 0)
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshBuilder: the geometry has no ground the agent can stand on");
        return nullptr;
    }

    // Detour's query filter passes only polygons that share a flag with it, and rcBuildPolyMesh
    // leaves the flags at 0, so without this no path could cross the mesh.
    for (int32 i = 0; i < polyMesh->npolys; ++i)
    {
        polyMesh->areas[i] = FromRecastArea(polyMesh->areas[i]);
        polyMesh->flags[i] = NavPolyFlags::Walk;
    }

    // links: Detour takes start and end in Recast space, one-way links run start to end
    const int32 numLinks = input.Links.Num();
    // Six floats per link, start then end: link 2 starts at 12 and ends at 15. These arrays must
    // outlive dtCreateNavMeshData, because params only points into them.
    std::vector<float> linkVerts(numLinks * 6);
    std::vector<float> linkRadii(numLinks);
    std::vector<unsigned short> linkFlags(numLinks);
    std::vector<unsigned char> linkAreas(numLinks);
    std::vector<unsigned char> linkDirs(numLinks);
    std::vector<unsigned int> linkIds(numLinks);
    for (int32 i = 0; i < numLinks; ++i)
    {
        const FNavigationLink& link = input.Links[i];
        // Detour has no backward direction, so a RightToLeft link is stored with Right as its
        // start and the one-way value 0.
        const bool reversed = link.Direction == ENavLinkDirection::RightToLeft;
        Unreal2RecastPoint(reversed ? link.Right : link.Left, &linkVerts[i * 6]);
        Unreal2RecastPoint(reversed ? link.Left : link.Right, &linkVerts[i * 6 + 3]);
        linkRadii[i] = link.SnapRadius;
        linkFlags[i] = link.PolyFlags;
        // Needs no conversion: the polygon areas were turned back to engine ids above, so both
        // kinds match in the tile.
        linkAreas[i] = link.AreaId;
        linkDirs[i] = link.Direction == ENavLinkDirection::BothWays ? DT_OFFMESH_CON_BIDIR : 0;
        linkIds[i] = link.UserId;
    }

    dtNavMeshCreateParams params;
    // Zeroing also sets the fields not assigned below, among them the tile's coordinates and
    // layer.
    std::memset(&params, 0, sizeof(params));
    params.verts = polyMesh->verts;
    params.vertCount = polyMesh->nverts;
    params.polys = polyMesh->polys;
    params.polyAreas = polyMesh->areas;
    params.polyFlags = polyMesh->flags;
    params.polyCount = polyMesh->npolys;
    params.nvp = polyMesh->nvp;
    params.detailMeshes = detailMesh->meshes;
    params.detailVerts = detailMesh->verts;
    params.detailVertsCount = detailMesh->nverts;
    params.detailTris = detailMesh->tris;
    params.detailTriCount = detailMesh->ntris;
    params.offMeshConVerts = linkVerts.data();
    params.offMeshConRad = linkRadii.data();
    params.offMeshConFlags = linkFlags.data();
    params.offMeshConAreas = linkAreas.data();
    params.offMeshConDir = linkDirs.data();
    params.offMeshConUserID = linkIds.data();
    params.offMeshConCount = numLinks;
    // World units here, not the rounded cell counts that Recast was given.
    params.walkableHeight = settings.AgentHeight;
    params.walkableRadius = settings.AgentRadius;
    params.walkableClimb = settings.AgentMaxStepHeight;
    // Polygon vertices are still whole cells; Detour turns them into positions with this origin
    // and the cell sizes.
    rcVcopy(params.bmin, polyMesh->bmin);
    rcVcopy(params.bmax, polyMesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* tileData = nullptr;
    int tileSize = 0;
    if (!dtCreateNavMeshData(&params, &tileData, &tileSize))
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshBuilder: Detour could not make a tile from %d polygons", polyMesh->npolys);
        return nullptr;
    }
    TSharedPtr<FRecastNavMeshData> result = FRecastNavMeshData::CreateFromTileData(tileData, tileSize, inputHash);
    // The tile was allocated by Detour and is released here whether or not the result was made, so
    // the result must not point into it.
    dtFree(tileData);
    if (result)
    {
        // The link count can fall short of numLinks, since Detour leaves out links that start
        // outside the tile's bounds.
        UE_LOG(LogNavigation, Log, "FNavMeshBuilder: built %d polygons and %d of %d links from %d triangles", result->GetNumPolys(),
               result->GetNumOffMeshLinks(), numLinks, numTris);
    }
    return result;
}

TSharedPtr<FRecastNavMeshData> FNavMeshBuilder::BuildOrLoadCached(const FNavMeshBuildInput& input, const FNavMeshBuildSettings& settings,
                                                                  const FString& cacheFile, bool* outLoadedFromCache)
{
    if (outLoadedFromCache) *outLoadedFromCache = false;
    const uint64 hash = ComputeInputHash(input, settings);
    TSharedPtr<FRecastNavMeshData> data;
    // Missing, out of date and corrupt all lead to the same rebuild.
    if (FNavMeshCache::Load(cacheFile, hash, data) == ENavMeshCacheResult::Loaded)
    {
        if (outLoadedFromCache) *outLoadedFromCache = true;
        return data;
    }
    data = BuildWithHash(input, settings, hash);
    // A failed build leaves the file as it was. A failed write is only logged, as the mesh in hand
    // is still good and the next run builds again.
    if (data) FNavMeshCache::Save(cacheFile, *data);
    return data;
}
