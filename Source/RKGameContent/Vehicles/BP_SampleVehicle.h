// ABP_SampleVehicle: the sample map's car. A chassis mesh (SK_SampleVehicle: "bodyJNT" and four
// wheel bones) on four wheels, the front ones steering and the rear ones taking the handbrake; the
// server puts it down on the ground where the map places it. Armour 100; its upgrades: the default
// "SampleBullBar" (defense: armour 1.5, a bull bar on the body) and "SampleSportKit" (driving: torque
// 1.2, mass 50, sport wheels). It runs over AI pawns with the game's plain damage type. It seats a
// driver and one passenger: a player who uses it (X beside it) takes the driver seat when it is free,
// else the passenger seat; the server seats him after its own interaction checks. Its engine sound
// starts when a driver gets in and stops when he gets out, on every machine with an audio device;
// its wheels play the ground sounds of the level's contact effects.
#pragma once

#include "Interaction/QInterface_Interact.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleWheel.h"

// The wheels show the level's wheel effects for the ground they roll on.
class UBP_SampleVehicleFrontWheel : public UQVehicleWheel
{
    DECLARE_CLASS(UBP_SampleVehicleFrontWheel, UQVehicleWheel)
public:
    explicit UBP_SampleVehicleFrontWheel(const FObjectInitializer& init);
};

class UBP_SampleVehicleRearWheel : public UQVehicleWheel
{
    DECLARE_CLASS(UBP_SampleVehicleRearWheel, UQVehicleWheel)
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

class UBoxComponent;
class UQInteractionComponent;
class UQVehicleEngineAudioObjectComponent;
class UQVehicleWheelsAudioObjectComponent;

class ABP_SampleVehicle : public AQVehicle, public IQInterface_Interact
{
    DECLARE_CLASS(ABP_SampleVehicle, AQVehicle)

public:
    explicit ABP_SampleVehicle(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    static constexpr const char* MeshPath = "/Game/Meshes/Vehicles/SK_SampleVehicle";
    static constexpr const char* BullBarMeshPath = "/Game/Meshes/Vehicles/SM_SampleVehicleBullBar";

    void PostInitializeComponents() override;
    void BeginPlay() override;
    // the engine sound follows the driver seat
    void OnDriverEntered(AQPawn* newDriver) override;
    void OnDriverLeft(AQPawn* oldDriver) override;

    // ---- use --------------------------------------------------------------------------------
    FName GetInteractionNameProperty() const override { return FName("Vehicle"); }
    // Offered to a player outside: the driver entry while that seat is free, then the passenger's.
    bool ShouldSkipInteraction(QE_InteractionType interaction, AQPawn* pawn) const override;
    // The server seats the user (the client's repeat changes nothing).
    void ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp) override;
    UQInteractionComponent* GetInteractionComponent() const { return m_interactionComponent; }

    UBoxComponent* m_interactionBox = nullptr;                 // what the players' sensors meet
    UQInteractionComponent* m_interactionComponent = nullptr;  // "enter" on X
    USceneComponent* m_stepOutLeft = nullptr;   // the driver's step-out place
    USceneComponent* m_stepOutRight = nullptr;  // the passenger's
    UQVehicleEngineAudioObjectComponent* m_engineAudio = nullptr;
    UQVehicleWheelsAudioObjectComponent* m_wheelsAudio = nullptr;
};
