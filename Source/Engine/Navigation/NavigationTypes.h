// The small shared vocabulary of the navigation layer: node references, query results, locations on
// the mesh, area ids and polygon flags. Everything above Recast and Detour speaks these, so the game
// never sees a Detour type.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/Vector.h"

#include <cfloat>

DECLARE_LOG_CATEGORY_EXTERN(LogNavigation, Log, All);

// A navigation polygon, as the engine hands it out: 64 bits wide whatever Detour uses underneath.
using NavNodeRef = uint64;
inline constexpr NavNodeRef INVALID_NAVNODEREF = 0;

// A query extent that means "use the mesh's default query extent".
inline const FVector INVALID_NAVEXTENT = FVector(FLT_MAX);

namespace ENavigationQueryResult
{
enum Type : uint8
{
    Invalid = 0,
    Error = 1,  // bad input: no start or end polygon, no mesh
    Fail = 2,   // no acceptable path: nothing reachable, or only a partial path that was not allowed
    Success = 3,
};
}

// A point on the mesh together with the polygon it lies on.
struct FNavLocation
{
    FVector Location = FVector::ZeroVector;
    NavNodeRef NodeRef = INVALID_NAVNODEREF;

    FNavLocation() = default;
    explicit FNavLocation(const FVector& location, NavNodeRef nodeRef = INVALID_NAVNODEREF) : Location(location), NodeRef(nodeRef) {}
    bool HasNodeRef() const { return NodeRef != INVALID_NAVNODEREF; }
};

// Area ids are the ids stored on the mesh's polygons. The walkable default is 0; the null area never
// reaches the mesh (its ground is cut out at build time), so its marker lies outside the id range.
namespace NavAreaIds
{
inline constexpr int32 MaxAreas = 64;                 // Detour's DT_MAX_AREAS
inline constexpr uint8 Default = 0;                   // NavArea_Default
inline constexpr uint8 MaxUsable = MaxAreas - 2;      // 63 is taken by the build for the walkable default
inline constexpr uint8 Null = 0xFF;                   // NavArea_Null: not walkable, cut from the mesh
}

// Polygon flags are a 16-bit word per polygon. Every polygon is built with the walk bit; the other
// bits belong to the game (hazard marks set at run time, matched by a filter's exclude flags).
namespace NavPolyFlags
{
inline constexpr uint16 Walk = 1 << 0;
inline constexpr uint16 All = 0xFFFF;
}

// An area cost at or above this makes the area unwalkable for the filter that holds it.
inline constexpr float NAV_UNWALKABLE_AREA_COST = 3.4e+38f;
