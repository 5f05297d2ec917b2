// AQMarkedTestActor: a replicated actor with a HUD marker, for the tests of who sees which marker.
#pragma once

#include "Engine/SceneComponent.h"
#include "Engine/Actor.h"
#include "GUI/Marker/QHUDMarkerComponent.h"

class AQMarkedTestActor : public AActor
{
    DECLARE_CLASS(AQMarkedTestActor, AActor)

public:
    explicit AQMarkedTestActor(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        m_marker = CreateDefaultSubobject<UQHUDMarkerComponent>("Marker");
        bReplicates = true;
    }
    UQHUDMarkerComponent* m_marker = nullptr;
};
