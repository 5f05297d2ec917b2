#include "Navigation/NavMeshPath.h"

void FNavMeshPath::ResetForRepath()
{
    // keeps the memory: a follower asks again and again into the same path
    PathPoints.Reset();
    PathCorridor.Reset();
    m_cost = 0.f;
    m_bIsReady = false;
    m_bUpToDate = false;
    m_bIsPartial = false;
}

float FNavMeshPath::GetLengthFromPosition(int32 startPointIndex) const
{
    float length = 0.f;
    for (int32 i = FMath::Max(startPointIndex, 0) + 1; i < PathPoints.Num(); ++i)
    {
        length += (PathPoints[i].Location - PathPoints[i - 1].Location).Size();
    }
    return length;
}
