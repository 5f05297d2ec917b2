// AQMapIconMarkerActor: an icon on the world map whose visibility a cheat switches for all icons at once.
#pragma once

#include "Engine/Actor.h"

class AQMapIconMarkerActor : public AActor
{
    DECLARE_CLASS(AQMapIconMarkerActor, AActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Script event.
    virtual void ChangeIconVisibility(bool inShowIcon) {}
    // Raises ChangeIconVisibility on every icon marker of the world (the ShowMapIcons cheat).
    static void ChangeAllIconsVisibility(UWorld* world, bool inShowIcon);
};
