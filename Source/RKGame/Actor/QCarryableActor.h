// AQCarryableActor: marks a static mesh that players can carry.
#pragma once

#include "Engine/StaticMeshActor.h"

class AQCarryableActor : public AStaticMeshActor
{
    DECLARE_CLASS(AQCarryableActor, AStaticMeshActor)

public:
    using Super::Super;
};
