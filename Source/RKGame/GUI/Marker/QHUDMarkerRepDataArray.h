// FQHUDMarkerRepDataArray: a replicated list of marker visibilities, at most one record
// (FQHUDMarkerRepData) per marker component, in the order first added. The game state's list is the
// markers shown to everyone.
#pragma once

#include "Net/FastArraySerializer.h"

class UQHUDMarkerComponent;

struct FQHUDMarkerRepData : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQHUDMarkerRepData, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    UQHUDMarkerComponent* m_owner = nullptr;  // never null when written
    bool m_visible = false;
};

struct FQHUDMarkerRepDataArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQHUDMarkerRepDataArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FQHUDMarkerRepData>(m_items, parms, *this); }

    // The component's record gets the value (marked for sending when it changed); without a record one
    // is appended when addIfMissing. False for a null component, or no record and no adding.
    bool SetValueForActor(UQHUDMarkerComponent* component, bool value, bool addIfMissing);
    // Drops the component's record, keeping the others' order; nothing for a null component.
    void RemoveForActor(const UQHUDMarkerComponent* component);

    TArray<FQHUDMarkerRepData> m_items;
};
