/*
 * Stores an actor's input bindings in four lists, for actions, keys, axes and axis keys, and
 * answers queries about them. The Bind functions fill in a binding and pass it to the matching Add
 * function, which returns the stored element so that the caller can adjust its flags. Nothing here
 * calls a handler or computes an axis value; the getters just read what was last written into the
 * bindings.
 */
#include "GameFramework/InputComponent.h"

IMPLEMENT_CLASS(UInputComponent, "/Script/Engine", CLASS_Transient)

UInputComponent::UInputComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = false;
}

void UInputComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("Priority", &UInputComponent::Priority);
    c.Property("bBlockInput", &UInputComponent::bBlockInput);
}

FInputActionBinding& UInputComponent::BindAction(FName actionName, EInputEvent keyEvent, UObject* object, FName functionName)
{
    FInputActionBinding binding;
    binding.ActionName = actionName;
    binding.KeyEvent = keyEvent;
    binding.ActionDelegate = FInputActionHandlerSignature::CreateUFunction(object, functionName);
    return AddActionBinding(binding);
}

// The reference points into the array, so use it at once: a later add may move the storage and a
// removal shifts the elements.
FInputActionBinding& UInputComponent::AddActionBinding(const FInputActionBinding& binding)
{
    ActionBindings.Add(binding);
    return ActionBindings.Last();
}

FInputAxisBinding& UInputComponent::BindAxis(FName axisName, UObject* object, FName functionName)
{
    FInputAxisBinding binding;
    binding.AxisName = axisName;
    binding.AxisDelegate = FInputAxisHandlerSignature::CreateUFunction(object, functionName);
    return AddAxisBinding(binding);
}

// The delegate stays unbound; such a binding exists only to be polled by name.
FInputAxisBinding& UInputComponent::BindAxis(FName axisName)
{
    FInputAxisBinding binding;
    binding.AxisName = axisName;
    return AddAxisBinding(binding);
}

FInputAxisBinding& UInputComponent::AddAxisBinding(const FInputAxisBinding& binding)
{
    AxisBindings.Add(binding);
    return AxisBindings.Last();
}

bool UInputComponent::HasBindings() const
{
    return ActionBindings.Num() > 0 || KeyBindings.Num() > 0 || AxisBindings.Num() > 0 || AxisKeyBindings.Num() > 0;
}

// An index out of range is ignored. Later bindings move down by one, so after removing 1 the
// former 2 is 1; remove from the highest index when removing several.
void UInputComponent::RemoveActionBinding(int32 bindingIndex)
{
    if (ActionBindings.IsValidIndex(bindingIndex)) ActionBindings.RemoveAt(bindingIndex);
}

// The first binding with the name answers, even if others share it. A result of 0 may mean an idle
// axis or an unbound one.
float UInputComponent::GetAxisValue(FName axisName) const
{
    for (const FInputAxisBinding& binding : AxisBindings)
    {
        if (binding.AxisName == axisName) return binding.AxisValue;
    }
    return 0.0f;
}

float UInputComponent::GetAxisKeyValue(FKey axisKey) const
{
    for (const FInputAxisKeyBinding& binding : AxisKeyBindings)
    {
        if (binding.AxisKey == axisKey) return binding.AxisValue;
    }
    return 0.0f;
}
