// The sample map's props for the carrying and repairing traits, placed west of building A.
//
// ABP_SampleCrate (/Game/Blueprints/World/BP_SampleCrate): a wooden crate (SM_SampleCrate) players
// pick up and carry; it replicates with its movement, so every machine has it where the server does
// once it is set down.
// ABP_SampleBarricade (/Game/Blueprints/World/BP_SampleBarricade): a door frame (SM_SampleDoorFrame)
// with a fortification of up to four planks (SM_SampleBarricadePlank), one nailed at the start; each
// machine sets the fortification up when play begins, players repair it plank by plank through their
// controller.
#pragma once

#include "Actor/QCarryableActor.h"
#include "Engine/Actor.h"

class UQFortificationComponent;
class UStaticMeshComponent;

class ABP_SampleCrate : public AQCarryableActor
{
    DECLARE_CLASS(ABP_SampleCrate, AQCarryableActor)

public:
    explicit ABP_SampleCrate(const FObjectInitializer& init);
    void PostInitializeComponents() override;

    static constexpr const char* MeshPath = "/Game/Meshes/World/SM_SampleCrate";
};

class ABP_SampleBarricade : public AActor
{
    DECLARE_CLASS(ABP_SampleBarricade, AActor)

public:
    explicit ABP_SampleBarricade(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void BeginPlay() override;

    static constexpr const char* FrameMeshPath = "/Game/Meshes/World/SM_SampleDoorFrame";
    static constexpr const char* PlankMeshPath = "/Game/Meshes/World/SM_SampleBarricadePlank";

    UStaticMeshComponent* m_frame = nullptr;                // default subobject "Frame", the root
    UQFortificationComponent* m_fortification = nullptr;    // default subobject "Fortification"
};
