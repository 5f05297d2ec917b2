/*
 * Keeps the table between area classes and ids as an array indexed by id, where a null slot is a
 * free id. The null area sits outside that array in its own member, so lookups test for it
 * separately. Registration checks the class, then any id it already has, then the preferred id,
 * then the free slots. Costs and colours are read from the class default objects on request.
 */
#include "Navigation/NavAreaRegistry.h"

#include "Navigation/NavArea.h"
#include "Navigation/NavArea_Default.h"
#include "Navigation/NavArea_LowHeight.h"
#include "Navigation/NavArea_Null.h"
#include "Navigation/NavArea_Obstacle.h"
#include "Navigation/NavigationQueryFilter.h"

FNavAreaRegistry::FNavAreaRegistry()
{
    m_classes[NavAreaIds::Default] = UNavArea_Default::StaticClass();
    m_classes[ObstacleAreaId] = UNavArea_Obstacle::StaticClass();
    m_classes[LowHeightAreaId] = UNavArea_LowHeight::StaticClass();
    // Held apart, this class uses up no slot, and ApplyDefaultCosts passes it by.
    m_nullClass = UNavArea_Null::StaticClass();
}

bool FNavAreaRegistry::IsNavAreaClass(const UClass* areaClass)
{
    // The base class itself is refused; only classes derived from it can own an id.
    return areaClass && areaClass->IsChildOf(UNavArea::StaticClass()) && areaClass != UNavArea::StaticClass();
}

int32 FNavAreaRegistry::RegisterArea(UClass* areaClass, int32 preferredId)
{
    if (!IsNavAreaClass(areaClass))
    {
        UE_LOG(LogNavigation, Warning, "FNavAreaRegistry: %s is not a navigation area class", areaClass ? *areaClass->GetName() : "None");
        return INDEX_NONE;
    }
    // Comes before the preferred id is looked at, so registering a class again with another
    // preference returns its old id. The null area also ends here, with its marker.
    const int32 existing = GetAreaID(areaClass);
    if (existing != INDEX_NONE) return existing;
    // A preferred id that is taken or out of range is no error; the search below picks another.
    if (preferredId >= 0 && preferredId <= NavAreaIds::MaxUsable && !m_classes[preferredId])
    {
        m_classes[preferredId] = areaClass;
        return preferredId;
    }
    // In a fresh registry slot 0 belongs to the default area, so the first class without a
    // preference gets id 1.
    for (int32 id = 0; id <= NavAreaIds::MaxUsable; ++id)
    {
        if (m_classes[id]) continue;
        m_classes[id] = areaClass;
        return id;
    }
    UE_LOG(LogNavigation, Warning, "FNavAreaRegistry: no area id left for %s", *areaClass->GetName());
    return INDEX_NONE;
}

void FNavAreaRegistry::UnregisterArea(UClass* areaClass)
{
    // A null or unknown class changes nothing, and the null area stays known.
    for (UClass*& cls : m_classes)
    {
        if (cls == areaClass) cls = nullptr;
    }
}

int32 FNavAreaRegistry::GetAreaID(const UClass* areaClass) const
{
    // Free slots hold null, so without this test a null class would match the first free id.
    if (!areaClass) return INDEX_NONE;
    if (areaClass == m_nullClass) return NavAreaIds::Null;
    for (int32 id = 0; id < NavAreaIds::MaxAreas; ++id)
    {
        if (m_classes[id] == areaClass) return id;
    }
    return INDEX_NONE;
}

int32 FNavAreaRegistry::GetAreaIDByName(const FString& className) const
{
    if (m_nullClass && m_nullClass->GetName() == className) return NavAreaIds::Null;
    for (int32 id = 0; id < NavAreaIds::MaxAreas; ++id)
    {
        if (m_classes[id] && m_classes[id]->GetName() == className) return id;
    }
    return INDEX_NONE;
}

UClass* FNavAreaRegistry::GetAreaClass(int32 areaId) const
{
    // The marker is tested before the range check, as it stands for a class outside the array.
    if (areaId == NavAreaIds::Null) return m_nullClass;
    return (areaId >= 0 && areaId < NavAreaIds::MaxAreas) ? m_classes[areaId] : nullptr;
}

void FNavAreaRegistry::ApplyDefaultCosts(FNavigationQueryFilter& filter) const
{
    for (int32 id = 0; id < NavAreaIds::MaxAreas; ++id)
    {
        if (!m_classes[id]) continue;
        const UNavArea* area = m_classes[id]->GetDefaultObject<UNavArea>();
        if (!area) continue;
        filter.SetAreaCost(static_cast<uint8>(id), area->DefaultCost);
        filter.SetFixedAreaEnteringCost(static_cast<uint8>(id), area->GetFixedAreaEnteringCost());
    }
}

FColor FNavAreaRegistry::GetAreaDrawColor(int32 areaId) const
{
    const UClass* cls = GetAreaClass(areaId);
    const UNavArea* area = cls ? cls->GetDefaultObject<UNavArea>() : nullptr;
    // Red stands for an id that has no class.
    return area ? area->DrawColor : FColor::Red;
}
