// Which area class owns which area id on one navigation mesh. The engine's own areas are known from
// the start: NavArea_Default is id 0, NavArea_Null is the null marker (cut from the mesh),
// NavArea_Obstacle and NavArea_LowHeight take the two highest ids so that the ids a game hands its own
// areas, counted from 1, stay free. Filters start from the registered classes' default costs.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/Color.h"
#include "Navigation/NavigationTypes.h"

class UClass;
class FNavigationQueryFilter;

class FNavAreaRegistry
{
public:
    static constexpr uint8 ObstacleAreaId = NavAreaIds::MaxUsable;
    static constexpr uint8 LowHeightAreaId = NavAreaIds::MaxUsable - 1;

    FNavAreaRegistry();

    // Gives a UNavArea class an id: preferredId when it is free, else the lowest free one. A class
    // already registered keeps its id. INDEX_NONE for a class that is not a nav area, or when all ids
    // are taken (logged).
    int32 RegisterArea(UClass* areaClass, int32 preferredId = INDEX_NONE);
    void UnregisterArea(UClass* areaClass);

    // The id of a registered class (NavAreaIds::Null for the null area), INDEX_NONE for others.
    int32 GetAreaID(const UClass* areaClass) const;
    // By class name without its prefix letter ("NavArea_Obstacle").
    int32 GetAreaIDByName(const FString& className) const;
    UClass* GetAreaClass(int32 areaId) const;

    // Travel and entering costs of every registered area from its class default object; ids without
    // a class keep the filter's values.
    void ApplyDefaultCosts(FNavigationQueryFilter& filter) const;
    FColor GetAreaDrawColor(int32 areaId) const;

    static bool IsNavAreaClass(const UClass* areaClass);

private:
    UClass* m_classes[NavAreaIds::MaxAreas] = {};
    UClass* m_nullClass = nullptr;
};
