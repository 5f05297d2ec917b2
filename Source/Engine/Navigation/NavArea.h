// An area class: a kind of ground (default, null, obstacle, a door, a ledge) that level geometry and
// modifier volumes paint onto the mesh. The class default object carries what every filter starts
// from: the cost per unit travelled in the area, the cost paid once on entering it, and the colour
// debug views draw it in. The mesh stores an area id per polygon; FNavAreaRegistry maps classes to ids.
#pragma once

#include "Core/Math/Color.h"
#include "CoreUObject/CoreUObject.h"

class UNavArea : public UObject
{
    DECLARE_CLASS(UNavArea, UObject)
public:
    explicit UNavArea(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    float GetFixedAreaEnteringCost() const { return FixedAreaEnteringCost; }
    // Whether agents may walk the area at all with the default costs.
    bool IsWalkable() const;

    // Travel cost multiplier: 1 is plain ground, NAV_UNWALKABLE_AREA_COST keeps agents out.
    float DefaultCost = 1.f;
    // Paid once whenever a path enters the area from another one.
    float FixedAreaEnteringCost = 0.f;
    FColor DrawColor = FColor(140, 255, 0, 164);
};
