// One path request as the navigation system queues it: which mesh, from where to where, with which
// filter, and whether a partial path will do. An async request delivers its answer through
// FNavPathQueryDelegate on the game thread: the request's id, the result and the path.
// The game builds it from a navigation data actor (the engine's constructor); the navigation system
// fills in the mesh for its agent when a query names none.
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Navigation/NavAgentProperties.h"
#include "Navigation/NavMeshPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationTypes.h"

class ANavigationData;
class FRecastNavMeshQueries;
class UObject;

struct FPathFindingQuery
{
    TSharedPtr<const FRecastNavMeshQueries> NavData;
    FVector StartLocation = FVector::ZeroVector;
    FVector EndLocation = FVector::ZeroVector;
    FSharedConstNavQueryFilter QueryFilter;  // null: the mesh's default filter
    bool bAllowPartialPaths = true;
    // Filled instead of a new path when set (a follower reusing its path object).
    FNavPathSharedPtr PathInstanceToFill;
    // Who asks, and the actor whose mesh NavData is (both optional).
    TWeakObjectPtr<const UObject> Owner;
    TWeakObjectPtr<const ANavigationData> NavDataActor;
    FNavAgentProperties NavAgentProperties;

    FPathFindingQuery() = default;
    FPathFindingQuery(TSharedPtr<const FRecastNavMeshQueries> navData, const FVector& start, const FVector& end,
                      FSharedConstNavQueryFilter filter = nullptr)
        : NavData(std::move(navData)), StartLocation(start), EndLocation(end), QueryFilter(std::move(filter))
    {
    }
    // The engine's form: the mesh of a navigation data actor, and its default filter when none is given.
    FPathFindingQuery(const UObject* owner, const ANavigationData& navData, const FVector& start, const FVector& end,
                      FSharedConstNavQueryFilter filter = nullptr, FNavPathSharedPtr pathInstanceToFill = nullptr);
};

DECLARE_DELEGATE_ThreeParams(FNavPathQueryDelegate, uint32, ENavigationQueryResult::Type, FNavPathSharedPtr);
