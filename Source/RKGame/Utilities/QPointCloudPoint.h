// FQPointCloudPoint: one input point of the point-cloud clustering, with the caller's id carried
// through unchanged.
#pragma once

#include "Core/Math/Vector.h"

struct FQPointCloudPoint
{
    FVector m_position = FVector::ZeroVector;
    int32 m_id = 0;
};
