// FQEquippableActorRecord: which equippable actor the server spawned for which item of an inventory.
// The inventory replicates a list of them so that a client finds the actor of an item.
#pragma once

#include "CoreUObject/CoreUObject.h"

class AQEquippableActor;

struct FQEquippableActorRecord
{
    DECLARE_STRUCT(FQEquippableActorRecord)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint16 m_uniqueItemID = 0;
    AQEquippableActor* m_itemActor = nullptr;
};
