// UPlayerInput: the input state of one local player, owned by its player controller. Devices (or a
// script: SimulateKey / SimulateAxis) report key events and axis movement through InputKey and
// InputAxis; once per frame the controller hands its input stack to ProcessInputStack, which turns the
// frame's events into calls of the bound handlers: action and key bindings first, in the order the
// events happened, then every axis binding (every frame, also with 0). An axis value is the sum over the
// axis's mappings of key value x scale. A developer's key bindings to console commands
// (DebugExecBindings) run last, for presses no binding took. On a dedicated server no input arrives,
// so this stays idle.
#pragma once

#include "GameFramework/InputSettings.h"

class APlayerController;
class UInputComponent;

// What the player input knows of one key.
struct FKeyState
{
    FVector RawValue = FVector::ZeroVector;  // this frame's value before processing
    FVector Value = FVector::ZeroVector;     // the value bindings see
    float LastUpDownTransitionTime = -1.0e6f;
    bool bDown = false;
    bool bDownPrevious = false;
    // Taken by a binding higher on the stack this frame.
    bool bConsumed = false;
    int32 SampleCountAccumulator = 0;
    FVector RawValueAccumulator = FVector::ZeroVector;
    // Event numbers of the frame being processed, and those arriving for the next one.
    TArray<uint32> EventCounts[IE_MAX];
    TArray<uint32> EventAccumulator[IE_MAX];
};

class UPlayerInput : public UObject
{
    DECLARE_CLASS(UPlayerInput, UObject)

public:
    explicit UPlayerInput(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void PostInitProperties() override;
    UWorld* GetWorld() const override;
    APlayerController* GetOuterAPlayerController() const;

    // ---- device input ----------------------------------------------------------------------
    // A key event; amountDepressed is the analog amount of a press (1 for keys). Always handled.
    virtual bool InputKey(FKey key, EInputEvent event, float amountDepressed, bool bGamepad);
    // Movement of an axis: per frame for the mouse, a position for sticks and triggers.
    virtual bool InputAxis(FKey key, float delta, float deltaTime, int32 numSamples, bool bGamepad);
    // Touch and motion devices have no bindings here; the game's input may observe them.
    virtual bool InputTouch(uint32 handle, uint8 touchType, const FVector2D& touchLocation, uint32 touchpadIndex) { return false; }
    virtual bool InputMotion(const FVector& tilt, const FVector& rotationRate, const FVector& gravity, const FVector& acceleration) { return false; }
    // Scripted input for the headless client and tests: a press (amount 1) or a release.
    void SimulateKey(FKey key, bool bPressed);
    void SimulateAxis(FKey key, float value, float deltaTime = 0.0f);
    // Releases every key held (release events reach the bindings in the next processed frame).
    void FlushPressedKeys();

    // ---- per frame -------------------------------------------------------------------------
    virtual void Tick(float deltaTime);
    // Runs the frame's bindings of the stack, last element (the top) first.
    virtual void ProcessInputStack(const TArray<UInputComponent*>& inputComponentStack, float deltaTime, bool bGamePaused);
    // Whether the key had the event this frame, with the events' numbers (their order); the game's
    // input answers its own hold events here.
    virtual bool KeyEventOccurred(FKey key, EInputEvent event, TArray<uint32>& eventIndices);

    // ---- state -----------------------------------------------------------------------------
    bool IsPressed(FKey key) const;
    bool WasJustPressed(FKey key) const;
    bool WasJustReleased(FKey key) const;
    float GetKeyValue(FKey key) const;
    float GetRawKeyValue(FKey key) const;
    // Seconds the key has been held (0 when up).
    float GetTimeDown(FKey key) const;
    bool IsShiftPressed() const { return IsPressed(EKeys::LeftShift) || IsPressed(EKeys::RightShift); }
    bool IsCtrlPressed() const { return IsPressed(EKeys::LeftControl) || IsPressed(EKeys::RightControl); }
    bool IsAltPressed() const { return IsPressed(EKeys::LeftAlt) || IsPressed(EKeys::RightAlt); }
    bool IsCmdPressed() const { return IsPressed(EKeys::LeftCommand) || IsPressed(EKeys::RightCommand); }
    const FKeyState* GetKeyState(FKey key) const { return KeyStateMap.Find(key); }
    const TMap<FKey, FKeyState>& GetKeyStateMap() const { return KeyStateMap; }

    // ---- mappings --------------------------------------------------------------------------
    // The mappings again from the input settings (with bRestoreDefaults) or as they are.
    void ForceRebuildingKeyMaps(bool bRestoreDefaults = false);
    void AddActionMapping(const FInputActionKeyMapping& keyMapping);
    void AddAxisMapping(const FInputAxisKeyMapping& keyMapping);
    // Takes another settings object's mappings (a test's, a profile's).
    void SetMappings(const UInputSettings& settings);
    TArray<FInputActionKeyMapping> GetKeysForAction(FName actionName) const;
    TArray<FInputAxisKeyMapping> GetKeysForAxis(FName axisName) const;

    TArray<FInputActionKeyMapping> ActionMappings;
    TArray<FInputAxisKeyMapping> AxisMappings;
    TArray<FKeyBind> DebugExecBindings;

protected:
    // Runs a developer key's command line on the owning controller's console.
    virtual void ExecDebugCommand(const FString& command);
    float GetInputTime() const;
    bool IsKeyConsumed(FKey key) const;
    float DetermineAxisValue(const struct FInputAxisBinding& binding, bool bGamePaused, TArray<FKey>& keysToConsume) const;
    // Moves the events and values that arrived into the frame being processed.
    void EvaluateKeyMapState();

    TMap<FKey, FKeyState> KeyStateMap;

private:
    uint32 m_eventCount = 0;
    float m_inputTime = 0.0f;  // seconds of Tick, when there is no world
};
