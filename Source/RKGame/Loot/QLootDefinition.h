// FQLootDefinition: what some loot is: the actor that stands for it in the world (usually a
// pickup class) and the item record it hands out. Dynamic loot (UQLootManager::AddDynamicLoot)
// carries one.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Inventory/QInvItemRepData.h"

class AActor;
class UPackageMap;

struct FQLootDefinition
{
    DECLARE_STRUCT(FQLootDefinition)
public:
    static void DeclareReflection(FClassBuilder& c);

    // An actor class becomes the loot actor; a pickup's own item class becomes the item setup's (an
    // error when the pickup names none). An item class becomes the item setup's class. No class
    // clears the loot actor; any other class changes nothing.
    void SetLootActorAsset(UClass* cls);

    // On the wire: the loot actor class and, only with one, the availability (four bytes) and the item
    // setup in its own form. Returns whether both resolved.
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);
    // The loot actor class is null or a live object, and so are the item setup's classes.
    bool CheckIntegrity() const;

    FQInvItemRepData m_lootItemSetup;
    bool m_isLootAvailable = false;
    TSubclassOf<AActor> m_lootActor;
};
