/*
 * Registers the wheel class and exposes its setup fields for editing;
 * UWheeledVehicleMovementComponent4W reads several of them when it builds the physics vehicle and
 * again on each drive update.
 */
#include "Vehicles/VehicleWheel.h"
#include "CoreUObject/ClassBuilder.h"
#include "Physics/PhysicalMaterial.h"

IMPLEMENT_CLASS(UVehicleWheel, "/Script/Engine", CLASS_None)

void UVehicleWheel::DeclareReflection(FClassBuilder& c)
{
    using T = UVehicleWheel;
    c.Property("ShapeRadius", &T::ShapeRadius, CPF_Edit);
    c.Property("ShapeWidth", &T::ShapeWidth, CPF_Edit);
    c.Property("Mass", &T::Mass, CPF_Edit);
    c.Property("DampingRate", &T::DampingRate, CPF_Edit);
    c.Property("SteerAngle", &T::SteerAngle, CPF_Edit);
    c.Property("bAffectedByHandbrake", &T::bAffectedByHandbrake, CPF_Edit);
    c.Property("MaxBrakeTorque", &T::MaxBrakeTorque, CPF_Edit);
    c.Property("MaxHandBrakeTorque", &T::MaxHandBrakeTorque, CPF_Edit);
    c.Property("SuspensionMaxRaise", &T::SuspensionMaxRaise, CPF_Edit);
    c.Property("SuspensionMaxDrop", &T::SuspensionMaxDrop, CPF_Edit);
    c.Property("SuspensionNaturalFrequency", &T::SuspensionNaturalFrequency, CPF_Edit);
    c.Property("SuspensionDampingRatio", &T::SuspensionDampingRatio, CPF_Edit);
    c.Property("TireFriction", &T::TireFriction, CPF_Edit);
    // Of the fields written while driving, only this one is registered. It is transient because
    // UpdateWheelReadings sets it afresh, to null when the wheel is off the ground.
    c.Property("m_contactSurfaceMaterial", &T::m_contactSurfaceMaterial, CPF_Transient);
}
