/*
 * Sets the travel cost to the unwalkable limit, which makes IsWalkable false, and a dark blue
 * colour.
 */
#include "Navigation/NavArea_LowHeight.h"

#include "Navigation/NavigationTypes.h"

IMPLEMENT_CLASS(UNavArea_LowHeight, "/Script/Engine", CLASS_None)

UNavArea_LowHeight::UNavArea_LowHeight(const FObjectInitializer& init) : Super(init)
{
    DefaultCost = NAV_UNWALKABLE_AREA_COST;
    DrawColor = FColor(0, 0, 128, 164);
}
