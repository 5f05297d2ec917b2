/*
 * Turns a block of Detour tile bytes into a one-tile mesh, and refuses bytes that do not hold
 * together. CreateFromTileData first runs ValidateTileData, which checks the header, then the
 * total size, then the contents; each step relies on the ones before it, so their order matters.
 * ComputeLayout finds the sections from the header's counts, and ValidatePolys follows the indices
 * between them. An accepted tile is held twice, once by Detour and once in m_tileData. The getters
 * read the header of the tile inside the mesh.
 */
#include "DetourAlloc.h"
#include "DetourCommon.h"
#include "DetourNavMesh.h"

#include "Navigation/RecastNavMeshData.h"

#include "Navigation/RecastHelpers.h"

#include <cmath>
#include <cstring>

namespace
{
// Rounds up to a multiple of 4, as Detour pads its sections: 5 becomes 8, 8 stays 8.
int64 Align4(int64 size) { return (size + 3) & ~int64(3); }

// The mesh holds one tile; its header says what it was built for (null when there is none).
const dtMeshHeader* TileHeader(const dtNavMesh* nav)
{
    // The mesh pointer itself must not be null; CreateFromTileData returns no object without one.
    const dtMeshTile* tile = nav->getTile(0);
    return tile ? tile->header : nullptr;
}

// Coordinates beyond this (1000 km) are no map of ours; Detour squares distances, and values near
// the float range overflow to infinity, which its nearest-edge searches do not survive.
constexpr float MaxCoordinate = 1.0e8f;

bool IsFinite3(const float* v)
{
    for (int32 i = 0; i < 3; ++i)
    {
        // The finite test is needed beside the limit, because a NaN compares false with everything
        // and would pass the second test.
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > MaxCoordinate) return false;
    }
    return true;
}

// Pointers into a tile's bytes, in the order Detour lays them out.
struct FTileLayout
{
    const dtMeshHeader* header = nullptr;
    const float* verts = nullptr;
    const dtPoly* polys = nullptr;
    const dtPolyDetail* detailMeshes = nullptr;
    const float* detailVerts = nullptr;
    const uint8* detailTris = nullptr;
    const dtBVNode* bvTree = nullptr;
    const dtOffMeshConnection* offMeshCons = nullptr;
    int64 totalSize = 0;
};

// Reads just the header and works out addresses, without touching the sections themselves. The
// counts must have been range-checked and the pointers must not be followed until totalSize has
// been compared with the real size. Sums are 64-bit so that large counts cannot wrap them.
FTileLayout ComputeLayout(const uint8* data)
{
    FTileLayout layout;
    layout.header = reinterpret_cast<const dtMeshHeader*>(data);
    const dtMeshHeader& h = *layout.header;
    int64 offset = Align4(sizeof(dtMeshHeader));
    layout.verts = reinterpret_cast<const float*>(data + offset);
    offset += Align4(int64(sizeof(float)) * 3 * h.vertCount);
    layout.polys = reinterpret_cast<const dtPoly*>(data + offset);
    offset += Align4(int64(sizeof(dtPoly)) * h.polyCount);
    // The link section is stepped over without a pointer: Detour fills it in when the tile is
    // added, so there is nothing in it to check.
    offset += Align4(int64(sizeof(dtLink)) * h.maxLinkCount);
    layout.detailMeshes = reinterpret_cast<const dtPolyDetail*>(data + offset);
    offset += Align4(int64(sizeof(dtPolyDetail)) * h.detailMeshCount);
    layout.detailVerts = reinterpret_cast<const float*>(data + offset);
    offset += Align4(int64(sizeof(float)) * 3 * h.detailVertCount);
    layout.detailTris = data + offset;
    // Four bytes a triangle: three corner indices and one byte of edge flags.
    offset += Align4(int64(4) * h.detailTriCount);
    layout.bvTree = reinterpret_cast<const dtBVNode*>(data + offset);
    offset += Align4(int64(sizeof(dtBVNode)) * h.bvNodeCount);
    layout.offMeshCons = reinterpret_cast<const dtOffMeshConnection*>(data + offset);
    offset += Align4(int64(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
    layout.totalSize = offset;
    return layout;
}

// Needs counts and total size already checked, since it indexes the sections directly. Stops at
// the first bad polygon and names it in outError.
bool ValidatePolys(const FTileLayout& t, FString& outError)
{
    const dtMeshHeader& h = *t.header;
    for (int32 i = 0; i < h.polyCount; ++i)
    {
        const dtPoly& poly = t.polys[i];
        // link polygons are exactly the range Detour puts them in
        const bool offMesh = poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // With offMeshBase 10 and offMeshConCount 2, polygons 10 and 11 must be links and all
        // others ground.
        const bool inLinkRange = i >= h.offMeshBase && i < h.offMeshBase + h.offMeshConCount;
        if ((poly.getType() != DT_POLYTYPE_GROUND && !offMesh) || offMesh != inLinkRange)
        {
            outError = FString::Printf("polygon %d has the wrong type", i);
            return false;
        }
        // A link polygon has just its two end points, while ground needs at least a triangle.
        if (poly.vertCount < (offMesh ? 2 : 3) || poly.vertCount > DT_VERTS_PER_POLYGON)
        {
            outError = FString::Printf("polygon %d has %d vertices", i, poly.vertCount);
            return false;
        }
        for (int32 j = 0; j < poly.vertCount; ++j)
        {
            const uint16 nei = poly.neis[j];
            // A neighbour is stored as its polygon index plus one, with 0 for none, so 1 means
            // polygon 0 and polyCount itself is the highest legal value. Entries with DT_EXT_LINK
            // mark a border to another tile and hold no index.
            const bool internalNeighbour = nei != 0 && (nei & DT_EXT_LINK) == 0;
            if (poly.verts[j] >= h.vertCount || (internalNeighbour && nei - 1 >= h.polyCount))
            {
                outError = FString::Printf("polygon %d refers outside the tile", i);
                return false;
            }
        }
        if (offMesh) continue;
        // Detail meshes are found by polygon index, and link polygons have none, so the check
        // comes after they are skipped.
        if (i >= h.detailMeshCount)
        {
            outError = FString::Printf("polygon %d has no detail mesh", i);
            return false;
        }
        const dtPolyDetail& detail = t.detailMeshes[i];
        // Widened before adding: the bases are 32-bit unsigned, and a triBase of 4294967295 with 2
        // triangles would wrap to 1 and seem to fit.
        if (int64(detail.vertBase) + detail.vertCount > h.detailVertCount || int64(detail.triBase) + detail.triCount > h.detailTriCount)
        {
            outError = FString::Printf("detail mesh of polygon %d refers outside the tile", i);
            return false;
        }
        // Detour's nearest-point search walks the detail edges marked as the polygon's boundary and
        // assumes it finds one
        bool hasBoundary = false;
        for (int32 k = 0; k < detail.triCount; ++k)
        {
            const uint8* tri = t.detailTris + (int64(detail.triBase) + k) * 4;
            for (int32 c = 0; c < 3; ++c)
            {
                // Corner indices run through the polygon's own vertices first and then its detail
                // vertices: with 4 and 2 of them, 0 to 5 are legal.
                if (tri[c] >= poly.vertCount + detail.vertCount)
                {
                    outError = FString::Printf("detail triangle of polygon %d refers outside the polygon", i);
                    return false;
                }
                hasBoundary |= (dtGetDetailTriEdgeFlags(tri[3], c) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        // Also catches a detail mesh with no triangles at all, since the loop then never sets the
        // flag.
        if (!hasBoundary)
        {
            outError = FString::Printf("detail mesh of polygon %d has no boundary", i);
            return false;
        }
    }
    return true;
}
}

FRecastNavMeshData::~FRecastNavMeshData()
{
    // Frees Detour's copy of the tile as well, because it was handed over with DT_TILE_FREE_DATA.
    // A null mesh, left by a failed allocation, is fine here.
    dtFreeNavMesh(m_navMesh);
}

bool FRecastNavMeshData::ValidateTileData(const uint8* data, int32 size, FString& outError)
{
    // The cast keeps the comparison signed, so a negative size is refused too.
    if (!data || size < static_cast<int32>(sizeof(dtMeshHeader)))
    {
        outError = FString::Printf("%d bytes are too few for a tile header", size);
        return false;
    }
    // the bytes may come from anywhere; work on an aligned copy of the header alone first
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
    {
        outError = FString::Printf("not a tile of this format (magic %08x, version %d)", static_cast<uint32>(h.magic), h.version);
        return false;
    }
    const int32 counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                            h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase};
    for (int32 count : counts)
    {
        // The cap of 16777216 also keeps the later 32-bit sums in range: offMeshBase +
        // offMeshConCount comes to 33554432 at most.
        if (count < 0 || count > (1 << 24))
        {
            outError = "a count in the tile header is out of range";
            return false;
        }
    }
    if (h.polyCount == 0 || h.offMeshBase + h.offMeshConCount > h.polyCount || !IsFinite3(h.bmin) || !IsFinite3(h.bmax) ||
        !std::isfinite(h.bvQuantFactor))
    {
        outError = "the tile header is inconsistent";
        return false;
    }
    const FTileLayout layout = ComputeLayout(data);
    // The size must match exactly, so trailing bytes are refused as well as missing ones. From
    // here on the sections are known to lie inside the data.
    if (layout.totalSize != size)
    {
        outError = FString::Printf("the tile header describes %lld bytes, %d are there", static_cast<long long>(layout.totalSize), size);
        return false;
    }
    for (int32 i = 0; i < h.vertCount; ++i)
    {
        if (!IsFinite3(layout.verts + i * 3))
        {
            outError = FString::Printf("vertex %d is out of range", i);
            return false;
        }
    }
    for (int32 i = 0; i < h.detailVertCount; ++i)
    {
        if (!IsFinite3(layout.detailVerts + i * 3))
        {
            outError = FString::Printf("detail vertex %d is out of range", i);
            return false;
        }
    }
    if (!ValidatePolys(layout, outError)) return false;
    for (int32 i = 0; i < h.bvNodeCount; ++i)
    {
        const int32 index = layout.bvTree[i].i;
        // A node holds either a polygon index or, when negative, how many nodes to skip if its box
        // is missed. Node 3 with -4 jumps to 7, which is allowed with 7 nodes (the end of the
        // walk) but not with 6. Testing against -bvNodeCount first keeps i - index from
        // overflowing.
        if ((index >= 0 && index >= h.polyCount) || (index < 0 && (index < -h.bvNodeCount || i - index > h.bvNodeCount)))
        {
            outError = FString::Printf("bounding volume node %d refers outside the tile", i);
            return false;
        }
    }
    for (int32 i = 0; i < h.offMeshConCount; ++i)
    {
        const dtOffMeshConnection& con = layout.offMeshCons[i];
        // Link i must name the i-th polygon of the link range. Its pos holds both end points,
        // three floats each.
        if (con.poly != h.offMeshBase + i || !IsFinite3(con.pos) || !IsFinite3(con.pos + 3) || !std::isfinite(con.rad))
        {
            outError = FString::Printf("link %d is malformed", i);
            return false;
        }
    }
    return true;
}

// Returns null when the bytes are refused, memory runs out or Detour will not take the tile. The
// input hash is stored as given and not compared with anything here.
TSharedPtr<FRecastNavMeshData> FRecastNavMeshData::CreateFromTileData(const uint8* data, int32 size, uint64 inputHash)
{
    FString error;
    if (!ValidateTileData(data, size, error))
    {
        UE_LOG(LogNavigation, Warning, "FRecastNavMeshData: refusing tile data: %s", *error);
        return nullptr;
    }
    // Detour keeps pointers into the bytes and frees them with the mesh, so it gets its own copy
    uint8* owned = static_cast<uint8*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!owned) return nullptr;
    std::memcpy(owned, data, size);

    TSharedPtr<FRecastNavMeshData> result(new FRecastNavMeshData());
    result->m_navMesh = dtAllocNavMesh();
    result->m_inputHash = inputHash;
    // A second copy, because Detour writes links into its own when it adds the tile; this one
    // keeps the bytes as they came in.
    result->m_tileData.SetNum(size);
    std::memcpy(result->m_tileData.GetData(), data, size);
    // Ownership of the bytes passes to the mesh only when init succeeds, so both failures here
    // leave them to be freed by hand. The mesh object goes with result.
    if (!result->m_navMesh || dtStatusFailed(result->m_navMesh->init(owned, size, DT_TILE_FREE_DATA)))
    {
        UE_LOG(LogNavigation, Warning, "FRecastNavMeshData: Detour refused the tile (%d bytes)", size);
        dtFree(owned);  // a refused tile stays ours
        return nullptr;
    }
    return result;
}

int32 FRecastNavMeshData::GetNumPolys() const
{
    const dtMeshHeader* header = TileHeader(m_navMesh);
    // The header's polyCount includes the link polygons: 120 polygons with 5 links give 115.
    return header ? header->polyCount - header->offMeshConCount : 0;
}

int32 FRecastNavMeshData::GetNumOffMeshLinks() const
{
    const dtMeshHeader* header = TileHeader(m_navMesh);
    return header ? header->offMeshConCount : 0;
}

FBox FRecastNavMeshData::GetBounds() const
{
    const dtMeshHeader* header = TileHeader(m_navMesh);
    if (!header) return FBox();
    const FVector a = Recast2UnrealPoint(header->bmin);
    const FVector b = Recast2UnrealPoint(header->bmax);
    // Grown from both corners, since the mirrored axes swap minimum and maximum. Recast x from
    // -500 to 200 becomes engine X 500 and -200, and adding the points sorts them into -200 to
    // 500.
    FBox bounds;
    bounds += a;
    bounds += b;
    return bounds;
}

// Read from the tile, so this is the radius recorded with this mesh, whatever the actor's
// properties say now. Height and step height below work the same way, with 0 when there is no
// tile.
float FRecastNavMeshData::GetAgentRadius() const
{
    const dtMeshHeader* header = TileHeader(m_navMesh);
    return header ? header->walkableRadius : 0.f;
}

float FRecastNavMeshData::GetAgentHeight() const
{
    const dtMeshHeader* header = TileHeader(m_navMesh);
    return header ? header->walkableHeight : 0.f;
}

float FRecastNavMeshData::GetAgentMaxStepHeight() const
{
    const dtMeshHeader* header = TileHeader(m_navMesh);
    return header ? header->walkableClimb : 0.f;
}
