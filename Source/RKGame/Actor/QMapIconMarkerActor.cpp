/*
 * Lets one call show or hide every map icon marker in a world: it collects the markers, then
 * raises each one's script event, which does the switching.
 */
#include "Actor/QMapIconMarkerActor.h"

#include "Engine/World.h"

IMPLEMENT_CLASS(AQMapIconMarkerActor, "/Script/RKGame", CLASS_None)

void AQMapIconMarkerActor::DeclareReflection(FClassBuilder& c)
{
    c.ScriptEvent("ChangeIconVisibility");
}

void AQMapIconMarkerActor::ChangeAllIconsVisibility(UWorld* world, bool inShowIcon)
{
    if (!world) return;
    TArray<AQMapIconMarkerActor*> markers;
    world->GetActorsOfClass(markers);
    for (AQMapIconMarkerActor* marker : markers)
    {
        if (marker) marker->ChangeIconVisibility(inShowIcon);
    }
}
