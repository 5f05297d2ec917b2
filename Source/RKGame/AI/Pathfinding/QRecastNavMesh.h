// AQRecastNavMesh: the game's navigation mesh; the game mode registers the world's main one with the
// AI world.
#pragma once

#include "Navigation/RecastNavMesh.h"

class AQRecastNavMesh : public ARecastNavMesh
{
    DECLARE_CLASS(AQRecastNavMesh, ARecastNavMesh)

public:
    using Super::Super;
};
