// AQVehicle: a vehicle players drive. So far the mesh whose bounds give its box in the game state's
// vehicle tree; seats, upgrades, damage and movement come with the vehicles.
#pragma once

#include "GameFramework/Pawn.h"
#include "Net/RemoteCall.h"

class AQPlayerController;
class USkeletalMeshComponent;

class AQVehicle : public APawn
{
    DECLARE_CLASS(AQVehicle, APawn)

public:
    explicit AQVehicle(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Takes the pawn out of its seat. So far the driver only: it stops driving this vehicle (seats
    // come with the vehicles).
    DECLARE_SERVER_RPC(ServerLeaveVehicle, Reliable, WithValidation, APawn*, pawn)
    // The player controller that controls the vehicle, or null.
    AQPlayerController* GetControllingPlayerController() const;

    USkeletalMeshComponent* VehicleMesh = nullptr;  // default subobject, the root
    int32 m_leaveRequests = 0;                       // pawns taken out since spawn
};
