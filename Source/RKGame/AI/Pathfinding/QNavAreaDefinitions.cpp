/*
 * Sets each area's default path cost and drawing colour. Doors and ledges cost 1, so by default
 * they add no penalty to a route.
 */
#include "AI/Pathfinding/QNavAreaDefinitions.h"

#include <cfloat>

IMPLEMENT_CLASS(UQNavAreaDefinitionDoor, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQNavAreaDefinitionLedge, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQNavAreaDefinitionShelf, "/Script/RKGame", CLASS_None)

UQNavAreaDefinitionDoor::UQNavAreaDefinitionDoor(const FObjectInitializer& init) : Super(init)
{
    DefaultCost = 1.0f;
    DrawColor = FColor(158, 0, 98);
}

UQNavAreaDefinitionLedge::UQNavAreaDefinitionLedge(const FObjectInitializer& init) : Super(init)
{
    DefaultCost = 1.0f;
    DrawColor = FColor(158, 0, 98);
}

UQNavAreaDefinitionShelf::UQNavAreaDefinitionShelf(const FObjectInitializer& init) : Super(init)
{
    // The largest finite float, so a route over a shelf loses to other routes until a filter
    // replaces the cost.
    DefaultCost = FLT_MAX;
    DrawColor = FColor(158, 158, 98);
}
