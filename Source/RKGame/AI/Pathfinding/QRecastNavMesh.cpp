#include "AI/Pathfinding/QRecastNavMesh.h"

IMPLEMENT_CLASS(AQRecastNavMesh, "/Script/RKGame", CLASS_None)
