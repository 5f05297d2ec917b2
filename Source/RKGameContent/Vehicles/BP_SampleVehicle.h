// ABP_SampleVehicle: the sample map's car. A chassis mesh (SK_SampleVehicle: "bodyJNT" and four
// wheel bones) on four wheels, the front ones steering and the rear ones taking the handbrake; the
// server puts it down on the ground where the map places it. Armour 100; its upgrades: the default
// "SampleBullBar" (defense: armour 1.5, a bull bar on the body) and "SampleSportKit" (driving: torque
// 1.2, mass 50, sport wheels). It runs over AI pawns with the game's plain damage type.
#pragma once

#include "Vehicle/QVehicle.h"
#include "Vehicles/VehicleWheel.h"

class UBP_SampleVehicleFrontWheel : public UVehicleWheel
{
    DECLARE_CLASS(UBP_SampleVehicleFrontWheel, UVehicleWheel)
public:
    explicit UBP_SampleVehicleFrontWheel(const FObjectInitializer& init);
};

class UBP_SampleVehicleRearWheel : public UVehicleWheel
{
    DECLARE_CLASS(UBP_SampleVehicleRearWheel, UVehicleWheel)
public:
    explicit UBP_SampleVehicleRearWheel(const FObjectInitializer& init);
};

// The sport kit's wheels: wider grip, the front ones steering as the base ones do.
class UBP_SampleVehicleSportFrontWheel : public UBP_SampleVehicleFrontWheel
{
    DECLARE_CLASS(UBP_SampleVehicleSportFrontWheel, UBP_SampleVehicleFrontWheel)
public:
    explicit UBP_SampleVehicleSportFrontWheel(const FObjectInitializer& init);
};

class UBP_SampleVehicleSportRearWheel : public UBP_SampleVehicleRearWheel
{
    DECLARE_CLASS(UBP_SampleVehicleSportRearWheel, UBP_SampleVehicleRearWheel)
public:
    explicit UBP_SampleVehicleSportRearWheel(const FObjectInitializer& init);
};

class ABP_SampleVehicle : public AQVehicle
{
    DECLARE_CLASS(ABP_SampleVehicle, AQVehicle)

public:
    explicit ABP_SampleVehicle(const FObjectInitializer& init);
    static constexpr const char* MeshPath = "/Game/Meshes/Vehicles/SK_SampleVehicle";
    static constexpr const char* BullBarMeshPath = "/Game/Meshes/Vehicles/SM_SampleVehicleBullBar";

    void PostInitializeComponents() override;
    void BeginPlay() override;
};
