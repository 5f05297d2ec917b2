// FLootPropertyOverrideRepArray: overrides of the physics of placed loot positions that hold for every
// player, one item (FQLootPropertyOverride) per level and position index, kept on the game state; the
// loot manager finds, adds and removes them (linearly: there are few).
#pragma once

#include "Core/Math/Vector.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Net/FastArraySerializer.h"

class ULevel;

struct FLootPropertyOverrideRepArray;

struct FQLootPropertyOverride : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQLootPropertyOverride, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    // On the machine of the level's first local player: his spawned loot actor of the position takes
    // the properties at once. A dedicated server has nobody to tell; a later spawn reads the item.
    void ApplyOverride();
    void PostReplicatedAdd(const FLootPropertyOverrideRepArray& array) { ApplyOverride(); }
    void PostReplicatedChange(const FLootPropertyOverrideRepArray& array) { ApplyOverride(); }

    TWeakObjectPtr<ULevel> m_level;
    int32 m_positionIndex = INDEX_NONE;  // in the level's placed loot positions
    bool m_physicaliseLoot = false;
    FVector m_initialVelocity = FVector::ZeroVector;
    FVector m_initialAngularVelocity = FVector::ZeroVector;
};

struct FLootPropertyOverrideRepArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FLootPropertyOverrideRepArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override
    {
        return FastArrayDeltaSerialize<FQLootPropertyOverride>(m_items, parms, *this);
    }

    TArray<FQLootPropertyOverride> m_items;
};
