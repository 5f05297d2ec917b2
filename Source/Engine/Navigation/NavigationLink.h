// A navigation link (an off-mesh connection): a jump, a drop or a ladder that the voxel build cannot
// see. Its two ends snap to the mesh within SnapRadius at build time; agents path across it like any
// polygon, at the cost of its area.
#pragma once

#include "Core/Math/Vector.h"
#include "CoreUObject/CoreUObject.h"
#include "Navigation/NavigationTypes.h"

namespace ENavLinkDirection
{
enum Type : uint8
{
    BothWays,
    LeftToRight,
    RightToLeft,
};
}
DECLARE_ENUM(ENavLinkDirection::Type)

struct FNavigationLink
{
    DECLARE_STRUCT(FNavigationLink)
public:
    static void DeclareReflection(FClassBuilder& c);

    FVector Left = FVector::ZeroVector;   // world space
    FVector Right = FVector::ZeroVector;  // world space
    ENavLinkDirection::Type Direction = ENavLinkDirection::BothWays;
    float SnapRadius = 30.f;
    uint8 AreaId = NavAreaIds::Default;
    uint16 PolyFlags = NavPolyFlags::Walk;
    uint32 UserId = 0;  // handed back on the link's polygon, so the owner can find its link
    // Above 0: when gathered, the left end drops onto the world geometry found within this height
    // below it (a link laid at a ledge's height whose low end stands on the ground).
    float LeftProjectHeight = 0.f;

    FNavigationLink() = default;
    FNavigationLink(const FVector& left, const FVector& right, ENavLinkDirection::Type direction = ENavLinkDirection::BothWays)
        : Left(left), Right(right), Direction(direction)
    {
    }
};
