/*
 * Keeps one record per marker component by searching the list before adding, and tells the fast
 * array serializer about each change. A changed or new record is marked by itself, a removal marks
 * the whole array.
 */
#include "GUI/Marker/QHUDMarkerRepDataArray.h"

#include "GUI/Marker/QHUDMarkerComponent.h"

IMPLEMENT_STRUCT(FQHUDMarkerRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQHUDMarkerRepDataArray, "/Script/RKGame")

void FQHUDMarkerRepData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_owner", &FQHUDMarkerRepData::m_owner);
    c.Property("m_visible", &FQHUDMarkerRepData::m_visible);
}

void FQHUDMarkerRepDataArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_items", &FQHUDMarkerRepDataArray::m_items);
}

bool FQHUDMarkerRepDataArray::SetValueForActor(UQHUDMarkerComponent* component, bool value, bool addIfMissing)
{
    if (!component) return false;
    for (FQHUDMarkerRepData& item : m_items)
    {
        if (item.m_owner != component) continue;
        // Setting the same value again marks nothing, so it costs no traffic.
        if (item.m_visible != value)
        {
            item.m_visible = value;
            MarkItemDirty(item);
        }
        return true;
    }
    if (!addIfMissing) return false;
    FQHUDMarkerRepData& item = m_items.Emplace_GetRef();
    item.m_owner = component;
    item.m_visible = value;
    // A new record is marked even when its value is false, because clients do not have it yet.
    MarkItemDirty(item);
    return true;
}

void FQHUDMarkerRepDataArray::RemoveForActor(const UQHUDMarkerComponent* component)
{
    if (!component) return;
    const int32 index = m_items.IndexOfByPredicate([component](const FQHUDMarkerRepData& item) { return item.m_owner == component; });
    if (index == INDEX_NONE) return;
    m_items.RemoveAt(index);
    m_items.Shrink();
    // The removed record can no longer be marked itself.
    MarkArrayDirty();
}
