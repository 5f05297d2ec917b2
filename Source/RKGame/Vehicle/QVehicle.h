// AQVehicle: a vehicle players drive. So far the mesh whose bounds give its box in the game state's
// vehicle tree; seats, upgrades, damage and movement come with the vehicles.
#pragma once

#include "GameFramework/Pawn.h"

class USkeletalMeshComponent;

class AQVehicle : public APawn
{
    DECLARE_CLASS(AQVehicle, APawn)

public:
    explicit AQVehicle(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    USkeletalMeshComponent* VehicleMesh = nullptr;  // default subobject, the root
};
