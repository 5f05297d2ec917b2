// A path found on the navigation mesh: the points to walk through (world space, each with the polygon
// it lies on and that polygon's flags and area), and the polygon corridor the points were pulled
// from. A path is partial when its goal could not be reached and it ends at the reachable point
// closest to the goal. Paths are shared (FNavPathSharedPtr): an async query hands its path to the
// game thread, and followers keep it while they walk.
#pragma once

#include "Core/CoreMinimal.h"
#include "Navigation/NavigationTypes.h"

struct FNavPathPoint : public FNavLocation
{
    uint16 PolyFlags = 0;
    uint8 AreaId = NavAreaIds::Default;
    bool bIsNavLink = false;  // the point starts a navigation link: the next segment is the link

    FNavPathPoint() = default;
    FNavPathPoint(const FVector& location, NavNodeRef nodeRef) : FNavLocation(location, nodeRef) {}
};

class FNavMeshPath
{
public:
    TArray<FNavPathPoint> PathPoints;
    // The polygons from start to end (the last is the goal's, or the closest one for a partial path).
    TArray<NavNodeRef> PathCorridor;

    // ---- state --------------------------------------------------------------------------------
    bool IsValid() const { return m_bIsReady && m_bUpToDate && PathPoints.Num() > 1; }
    bool IsReady() const { return m_bIsReady; }
    bool IsUpToDate() const { return m_bUpToDate; }
    bool IsPartial() const { return m_bIsPartial; }
    void SetIsPartial(bool partial) { m_bIsPartial = partial; }
    void MarkReady() { m_bIsReady = true; m_bUpToDate = true; }
    // The mesh changed under the path (flags set, areas painted): followers should ask again.
    void Invalidate() { m_bUpToDate = false; }
    void ResetForRepath();

    // ---- what the path finder fills ----------------------------------------------------------
    // Pulled taut around corners (the default); without it the points are the start, the middle of
    // every polygon edge crossed, and the end.
    bool WantsStringPulling() const { return m_bWantsStringPulling; }
    void SetWantsStringPulling(bool wants) { m_bWantsStringPulling = wants; }
    float GetCost() const { return m_cost; }
    void SetCost(float cost) { m_cost = cost; }

    // ---- measures -----------------------------------------------------------------------------
    // Length along the points from the first.
    float GetLength() const { return GetLengthFromPosition(0); }
    float GetLengthFromPosition(int32 startPointIndex) const;
    FVector GetStartLocation() const { return PathPoints.Num() > 0 ? PathPoints[0].Location : FVector::ZeroVector; }
    FVector GetEndLocation() const { return PathPoints.Num() > 0 ? PathPoints.Last().Location : FVector::ZeroVector; }

private:
    float m_cost = 0.f;
    bool m_bIsReady = false;
    bool m_bUpToDate = false;
    bool m_bIsPartial = false;
    bool m_bWantsStringPulling = true;
};

using FNavPathSharedPtr = TSharedPtr<FNavMeshPath>;
