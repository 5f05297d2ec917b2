// UQTrait_LadderClimb: the trait a pawn runs while it is on a ladder. The climb's movement is the
// interaction movement of the base (the start's m_vecParam1 and m_rotParam1) with the ladder's content;
// this class adds the first-person side: on the locally controlled pawn the view goes to the ladder
// camera modifier, starting from the start's m_rotParam1, and the look input comes through the trait's
// own input component ("Ladder LookRL", "Ladder LookUD") pushed onto the player controller for the
// climb. The component and the modifier are made once and kept for later climbs.
//
// A ladder's StartClimb starts it, naming itself as the start's actor. The server takes a client's start
// only for a player's pawn and a ladder within the climb search's reach of it (plus
// m_climbStartTolerance), in its sight, and within the player's climb starts per second.
#pragma once

#include "Core/Math/Rotator.h"
#include "Core/Math/Vector2D.h"
#include "Trait/QTrait_Interaction.h"

class APlayerCameraManager;
class APlayerController;
class UInputComponent;
class UQCameraModifier_LadderClimb;

class UQTrait_LadderClimb : public UQTrait_Interaction
{
    DECLARE_CLASS(UQTrait_LadderClimb, UQTrait_Interaction)

public:
    explicit UQTrait_LadderClimb(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- overrides ---------------------------------------------------------------------------------
    void OnTickTrait(float deltaSeconds, bool isInBackground) override;
    // Takes the start the ladder made (its content decides when a pawn climbs).
    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    void ActivatedTrait() override;
    void OnPawnGainedController() override;
    void FinishTraitInternal() override;
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;

    // ---- virtual operations added here, in slot order ----------------------------------------------
    // Pushes the trait's input component onto the pawn's player controller, or pops it; nothing
    // without a player controller or a component.
    virtual void SetLadderInputEnabled(bool enable);
    // Blends the camera modifier out (when there is one on a camera).
    virtual void DisableCameraModifier();
    // Hands the modifier the look input of this frame.
    virtual void UpdateCameraModifier();

    // ---- axis handlers -----------------------------------------------------------------------------
    void LookRL(float value);
    // The up/down axis is inverted here.
    void LookUD(float value);

    float GetLookInputRL() const { return m_lookInputRL; }
    float GetLookInputUD() const { return m_lookInputUD; }
    const FRotator& GetInitialRotation() const { return m_initialRotation; }
    UInputComponent* GetLadderInputComponent() const { return m_ladderInputComponent; }

    // ---- properties --------------------------------------------------------------------------------
    UQCameraModifier_LadderClimb* m_cameraModifier = nullptr;  // made on the first local climb, kept
    APlayerCameraManager* m_modifiedCamera = nullptr;          // the camera that took the modifier
    FVector2D m_maxAngleUD = FVector2D(65.0f, 2.0f);           // degrees up, down
    FVector2D m_maxAngleLR = FVector2D(45.0f, 45.0f);          // degrees left, right
    float m_cameraEaseInTime = 1.0f;                           // seconds
    float m_cameraEaseOutTime = 1.0f;                          // seconds

    // config: how much farther than the climb search reaches a client's ladder may lie from where the
    // server has the pawn (latency)
    float m_climbStartTolerance = 200.0f;

    static const FName LookRLAxisName;
    static const FName LookUDAxisName;
    static const FName InputComponentName;

protected:
    // The pawn's controller when it is a player controller.
    APlayerController* GetTraitPlayerController() const;

    UInputComponent* m_ladderInputComponent = nullptr;

    float m_lookInputRL = 0.0f;
    float m_lookInputUD = 0.0f;  // already negated
    FRotator m_initialRotation = FRotator::ZeroRotator;
};
