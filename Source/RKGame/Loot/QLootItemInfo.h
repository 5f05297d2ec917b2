// FQLootItemInfo: one piece of loot a player could take near a point, as the loot manager's radius
// query lists it. IQLootQueryInterface: that query, as the loot director sees the loot manager.
#pragma once

#include "Core/CoreMinimal.h"

class AQPlayerController;
class UClass;

struct FQLootItemInfo
{
    UClass* m_itemClass = nullptr;       // the definition's item class (an inventory item)
    UClass* m_lootActorClass = nullptr;  // the definition's loot actor class
    FVector m_location = FVector::ZeroVector;  // of the loot position
    int32 m_itemCount = 0;
};

class IQLootQueryInterface
{
public:
    virtual ~IQLootQueryInterface() = default;
    // Appends the loot the player could take within the squared radius (compared with squared
    // distances as given) of the centre; nothing without a player, nothing off the server.
    virtual void GetAllItemsInRadius(TArray<FQLootItemInfo>& r_items, AQPlayerController* player, const FVector& centre, float squaredRadius) const = 0;
};
