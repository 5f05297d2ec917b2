/*
 * Sets up plain ground with a travel cost of 1, so distance counts unchanged.
 */
#include "Navigation/NavArea_Default.h"

#include "Navigation/NavigationTypes.h"

IMPLEMENT_CLASS(UNavArea_Default, "/Script/Engine", CLASS_None)

UNavArea_Default::UNavArea_Default(const FObjectInitializer& init) : Super(init)
{
    DefaultCost = 1.f;
    DrawColor = FColor(140, 255, 0, 164);
}
