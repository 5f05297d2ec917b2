// AQAIDumbMovementVolume: a region where the level tells the AI how freely it may walk straight at its
// goal instead of along its path. The path finder tests every new path against the AI world's
// volumes (their brush's world box); the first volume a path enters sets the follower's policy.
#pragma once

#include "CoreUObject/Enum.h"
#include "GameFramework/Volume.h"

enum FQS_DumbMovementVolumeType : uint8
{
    FQSVT_SimpleDumbMovement = 0,           // straight when the path's last leg is too simple
    FQSVT_SimpleOrComplexDumbMovement = 1,  // ... or when the path is too complex
    FQSVT_ComplexDumbMovement = 2,          // only when the path is too complex
    FQSVT_NoDumbMovement = 3,               // never straight
};
DECLARE_ENUM(FQS_DumbMovementVolumeType)

class AQAIDumbMovementVolume : public AVolume
{
    DECLARE_CLASS(AQAIDumbMovementVolume, AVolume)

public:
    explicit AQAIDumbMovementVolume(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Joins the AI world's list (with a game mode of the game's own that has an AI world) as its
    // components are initialised, and leaves it as it leaves the world and again when destroyed
    // (a second removal finds nothing).
    void PostInitializeComponents() override;
    void EndPlay(EEndPlayReason::Type reason) override;
    void Destroyed() override;

    FQS_DumbMovementVolumeType m_movementType = FQSVT_SimpleOrComplexDumbMovement;

private:
    void LeaveAIWorld();
};
