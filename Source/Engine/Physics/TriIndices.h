// FTriIndices: the three vertex indices of one triangle of a collision mesh.
#pragma once

#include "Core/CoreTypes.h"

struct FTriIndices
{
    int32 v0 = 0;
    int32 v1 = 0;
    int32 v2 = 0;
};
