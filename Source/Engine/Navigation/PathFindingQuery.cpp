/*
 * Builds a path request from a navigation data actor. It takes the actor's current query object,
 * which a later rebuild does not replace in a request already made, and settles the filter at
 * once.
 */
#include "Navigation/PathFindingQuery.h"

#include "Navigation/NavigationData.h"

FPathFindingQuery::FPathFindingQuery(const UObject* owner, const ANavigationData& navData, const FVector& start, const FVector& end,
                                     FSharedConstNavQueryFilter filter, FNavPathSharedPtr pathInstanceToFill)
    : NavData(navData.GetQueries()),
      StartLocation(start),
      EndLocation(end),
      QueryFilter(filter.IsValid() ? std::move(filter) : FSharedConstNavQueryFilter(navData.GetDefaultQueryFilter())),
      PathInstanceToFill(std::move(pathInstanceToFill)),
      Owner(owner),
      NavDataActor(&navData)
{
}
