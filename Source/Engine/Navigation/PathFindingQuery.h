// One path request as the navigation system queues it: which mesh, from where to where, with which
// filter, and whether a partial path will do. An async request delivers its answer through
// FNavPathQueryDelegate on the game thread: the request's id, the result and the path.
#pragma once

#include "Core/CoreMinimal.h"
#include "Navigation/NavMeshPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationTypes.h"

class FRecastNavMeshQueries;

struct FPathFindingQuery
{
    TSharedPtr<const FRecastNavMeshQueries> NavData;
    FVector StartLocation = FVector::ZeroVector;
    FVector EndLocation = FVector::ZeroVector;
    FSharedConstNavQueryFilter QueryFilter;  // null: the mesh's default filter
    bool bAllowPartialPaths = true;
    // Filled instead of a new path when set (a follower reusing its path object).
    FNavPathSharedPtr PathInstanceToFill;

    FPathFindingQuery() = default;
    FPathFindingQuery(TSharedPtr<const FRecastNavMeshQueries> navData, const FVector& start, const FVector& end,
                      FSharedConstNavQueryFilter filter = nullptr)
        : NavData(std::move(navData)), StartLocation(start), EndLocation(end), QueryFilter(std::move(filter))
    {
    }
};

DECLARE_DELEGATE_ThreeParams(FNavPathQueryDelegate, uint32, ENavigationQueryResult::Type, FNavPathSharedPtr);
