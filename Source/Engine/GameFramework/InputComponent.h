// UInputComponent: a set of input bindings an actor pushes onto its player controller's input stack.
// Bindings name an action or axis of the input settings (or a key directly) and the handler to call.
// The player input walks the stack from the top (the last pushed, or the highest Priority as the
// controller orders it) down: a binding that consumes its key hides that key from the components below,
// and a component with bBlockInput hides everything below it.
#pragma once

#include "Engine/ActorComponent.h"
#include "GameFramework/Key.h"

DECLARE_DELEGATE(FInputActionHandlerSignature);
DECLARE_DELEGATE_OneParam(FInputAxisHandlerSignature, float);

struct FInputBinding
{
    // The key is not seen by components further down the stack.
    bool bConsumeInput = true;
    // Fires while the game is paused too.
    bool bExecuteWhenPaused = false;
};

struct FInputActionBinding : public FInputBinding
{
    FName ActionName;
    EInputEvent KeyEvent = IE_Pressed;
    FInputActionHandlerSignature ActionDelegate;
};

struct FInputKeyBinding : public FInputBinding
{
    FKey Key;
    EInputEvent KeyEvent = IE_Pressed;
    bool bShift = false;
    bool bCtrl = false;
    bool bAlt = false;
    bool bCmd = false;
    FInputActionHandlerSignature KeyDelegate;
};

struct FInputAxisBinding : public FInputBinding
{
    FName AxisName;
    FInputAxisHandlerSignature AxisDelegate;
    // The value of the last processed frame.
    float AxisValue = 0.0f;
};

struct FInputAxisKeyBinding : public FInputBinding
{
    FKey AxisKey;
    FInputAxisHandlerSignature AxisDelegate;
    float AxisValue = 0.0f;
};

class UInputComponent : public UActorComponent
{
    DECLARE_CLASS(UInputComponent, UActorComponent)

public:
    explicit UInputComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- binding ---------------------------------------------------------------------------
    template <typename UserClass>
    FInputActionBinding& BindAction(FName actionName, EInputEvent keyEvent, UserClass* object, void (UserClass::*method)())
    {
        FInputActionBinding binding;
        binding.ActionName = actionName;
        binding.KeyEvent = keyEvent;
        binding.ActionDelegate = FInputActionHandlerSignature::CreateUObject(object, method);
        return AddActionBinding(binding);
    }
    // By the name of a reflected function of object (the game's handlers are reflected).
    FInputActionBinding& BindAction(FName actionName, EInputEvent keyEvent, UObject* object, FName functionName);
    FInputActionBinding& AddActionBinding(const FInputActionBinding& binding);

    template <typename UserClass>
    FInputAxisBinding& BindAxis(FName axisName, UserClass* object, void (UserClass::*method)(float))
    {
        FInputAxisBinding binding;
        binding.AxisName = axisName;
        binding.AxisDelegate = FInputAxisHandlerSignature::CreateUObject(object, method);
        return AddAxisBinding(binding);
    }
    FInputAxisBinding& BindAxis(FName axisName, UObject* object, FName functionName);
    // A binding without handler: its AxisValue is still kept up to date (GetAxisValue).
    FInputAxisBinding& BindAxis(FName axisName);
    FInputAxisBinding& AddAxisBinding(const FInputAxisBinding& binding);

    template <typename UserClass>
    FInputKeyBinding& BindKey(FKey key, EInputEvent keyEvent, UserClass* object, void (UserClass::*method)())
    {
        FInputKeyBinding binding;
        binding.Key = key;
        binding.KeyEvent = keyEvent;
        binding.KeyDelegate = FInputActionHandlerSignature::CreateUObject(object, method);
        KeyBindings.Add(binding);
        return KeyBindings.Last();
    }
    template <typename UserClass>
    FInputAxisKeyBinding& BindAxisKey(FKey axisKey, UserClass* object, void (UserClass::*method)(float))
    {
        FInputAxisKeyBinding binding;
        binding.AxisKey = axisKey;
        binding.AxisDelegate = FInputAxisHandlerSignature::CreateUObject(object, method);
        AxisKeyBindings.Add(binding);
        return AxisKeyBindings.Last();
    }

    // ---- queries and removal ---------------------------------------------------------------
    bool HasBindings() const;
    int32 GetNumActionBindings() const { return ActionBindings.Num(); }
    FInputActionBinding& GetActionBinding(int32 bindingIndex) { return ActionBindings[bindingIndex]; }
    void RemoveActionBinding(int32 bindingIndex);
    void ClearActionBindings() { ActionBindings.Reset(); }
    // The value the named axis had in the last processed frame (0 when not bound here).
    float GetAxisValue(FName axisName) const;
    float GetAxisKeyValue(FKey axisKey) const;

    TArray<FInputActionBinding> ActionBindings;
    TArray<FInputKeyBinding> KeyBindings;
    TArray<FInputAxisBinding> AxisBindings;
    TArray<FInputAxisKeyBinding> AxisKeyBindings;
    // Higher values sit higher on the stack (the controller orders pushed components by it).
    int32 Priority = 0;
    // Nothing below this component on the stack receives input.
    bool bBlockInput = false;
};
