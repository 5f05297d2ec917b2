// ABP_SampleVehicle: the sample map's car. A chassis mesh (SK_SampleVehicle: "bodyJNT" and four
// wheel bones) on four wheels, the front ones steering and the rear ones taking the handbrake; the
// server puts it down on the ground where the map places it.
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

class ABP_SampleVehicle : public AQVehicle
{
    DECLARE_CLASS(ABP_SampleVehicle, AQVehicle)

public:
    explicit ABP_SampleVehicle(const FObjectInitializer& init);
    static constexpr const char* MeshPath = "/Game/Meshes/Vehicles/SK_SampleVehicle";

    void PostInitializeComponents() override;
    void BeginPlay() override;
};
