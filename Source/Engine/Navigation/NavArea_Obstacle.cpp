/*
 * Sets a travel cost of 1000000, a million times that of plain ground.
 */
#include "Navigation/NavArea_Obstacle.h"

#include "Navigation/NavigationTypes.h"

IMPLEMENT_CLASS(UNavArea_Obstacle, "/Script/Engine", CLASS_None)

UNavArea_Obstacle::UNavArea_Obstacle(const FObjectInitializer& init) : Super(init)
{
    DefaultCost = 1000000.f;
    DrawColor = FColor(127, 51, 0, 164);
}
