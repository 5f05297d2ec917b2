// FQVehicleUpgradePurchase: one vehicle upgrade a player bought, the upgrade group for one vehicle
// class. The player controller keeps the player's list; the character profile stores it.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/SubclassOf.h"

class AQVehicle;

struct FQVehicleUpgradePurchase
{
    DECLARE_STRUCT(FQVehicleUpgradePurchase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The same group for the same vehicle class.
    bool operator==(const FQVehicleUpgradePurchase& other) const;

    FName m_id;  // the upgrade group
    TSubclassOf<AQVehicle> m_blueprint;
};
