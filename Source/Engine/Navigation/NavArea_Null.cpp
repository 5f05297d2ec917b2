/*
 * Sets the unwalkable cost and a fully transparent black, so its colour has no opacity.
 */
#include "Navigation/NavArea_Null.h"

#include "Navigation/NavigationTypes.h"

IMPLEMENT_CLASS(UNavArea_Null, "/Script/Engine", CLASS_None)

UNavArea_Null::UNavArea_Null(const FObjectInitializer& init) : Super(init)
{
    DefaultCost = NAV_UNWALKABLE_AREA_COST;
    DrawColor = FColor(0, 0, 0, 0);
}
