// AWheeledVehicleTestPawn: the physics vehicle tests' car.
#pragma once

#include "Components/BoxComponent.h"
#include "GameFramework/Pawn.h"
#include "Physics/CollisionProfile.h"
#include "Vehicles/VehicleWheel.h"
#include "Vehicles/WheeledVehicleMovementComponent4W.h"

// A box chassis (4 m by 1.8 m) on four wheels placed by offset, as a car without a mesh: front left,
// front right, rear left, rear right.
class AWheeledVehicleTestPawn : public APawn
{
    DECLARE_CLASS(AWheeledVehicleTestPawn, APawn)
public:
    explicit AWheeledVehicleTestPawn(const FObjectInitializer& init) : Super(init)
    {
        Chassis = CreateDefaultSubobject<UBoxComponent>("Chassis");
        Chassis->SetBoxExtent(FVector(200, 90, 40));
        Chassis->SetCollisionProfileName(UCollisionProfile::PhysicsActor_ProfileName);
        RootComponent = Chassis;
        Movement = CreateDefaultSubobject<UWheeledVehicleMovementComponent4W>("Movement");
        for (const FVector& offset : {FVector(130, -80, -40), FVector(130, 80, -40), FVector(-130, -80, -40), FVector(-130, 80, -40)})
        {
            FWheelSetup setup;
            setup.WheelClass = UVehicleWheel::StaticClass();
            setup.AdditionalOffset = offset;
            Movement->WheelSetups.Add(setup);
        }
    }
    UBoxComponent* Chassis = nullptr;
    UWheeledVehicleMovementComponent4W* Movement = nullptr;
};
