/*
 * Buffers key and axis reports between frames and turns them into handler calls once per processed
 * frame. InputKey and InputAxis write a key's accumulators, while bDown and the press time change
 * at once. ProcessInputStack begins with EvaluateKeyMapState, which moves the accumulators into
 * EventCounts, RawValue and Value; the binding checks read that snapshot. It then walks the stack,
 * gathers calls into local lists, marks consumed keys and only then dispatches. Input reported
 * from inside a handler therefore waits for the next processed frame.
 */
#include "GameFramework/PlayerInput.h"

#include "Engine/World.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/PlayerController.h"

IMPLEMENT_CLASS(UPlayerInput, "/Script/Engine", CLASS_Config | CLASS_Transient)

DEFINE_LOG_CATEGORY_STATIC(LogPlayerInput, Log, All);

namespace
{
// One pending handler call. The number comes from m_eventCount, which all keys share, so sorting
// by it restores the order across different keys. The delegate is held by value, so the call
// survives a handler that removes its binding.
struct FActionDispatch
{
    uint32 eventIndex;
    FInputActionHandlerSignature handler;
};

struct FAxisDispatch
{
    FInputAxisHandlerSignature handler;
    float value;
};
}

UPlayerInput::UPlayerInput(const FObjectInitializer& init) : Super(init) {}

void UPlayerInput::DeclareReflection(FClassBuilder& c)
{
    c.Property("ActionMappings", &UPlayerInput::ActionMappings);
    c.Property("AxisMappings", &UPlayerInput::AxisMappings);
    c.Config("Input");
}

void UPlayerInput::PostInitProperties()
{
    Super::PostInitProperties();
    if (!HasAnyFlags(RF_ClassDefaultObject)) ForceRebuildingKeyMaps(true);
}

UWorld* UPlayerInput::GetWorld() const
{
    const UObject* outer = GetOuter();
    return outer ? outer->GetWorld() : nullptr;
}

APlayerController* UPlayerInput::GetOuterAPlayerController() const
{
    return Cast<APlayerController>(GetOuter());
}

// Press times and GetTimeDown are subtracted from each other, so both must use this clock. Without
// a world it is the sum of Tick's deltas and stands still when Tick isn't called.
float UPlayerInput::GetInputTime() const
{
    const UWorld* world = GetWorld();
    return world ? world->GetRealTimeSeconds() : m_inputTime;
}

// ---------------------------------------------------------------------------------------------
// device input

bool UPlayerInput::InputKey(FKey key, EInputEvent event, float amountDepressed, bool bGamepad)
{
    // An analog position arriving as a key event becomes one axis sample: no press or release is
    // recorded and bDown stays as it was.
    if (key.IsFloatAxis() && !key.IsRelativeAxis()) return InputAxis(key, amountDepressed, 0.0f, 1, bGamepad);
    FKeyState& state = KeyStateMap.FindOrAdd(key);
    const float now = GetInputTime();
    switch (event)
    {
    case IE_Pressed:
    case IE_Repeat:
        state.RawValueAccumulator.X = amountDepressed;
        state.EventAccumulator[event].Add(++m_eventCount);
        // Repeats of a held key don't restart the hold time. A release leaves
        // LastUpDownTransitionTime alone, so the double-click interval runs from press to press.
        // The field starts far in the past, so a key's very first report isn't taken for a double
        // click.
        if (!state.bDown)
        {
            // A second press soon after the last change is also a double click.
            if (now - state.LastUpDownTransitionTime < UInputSettings::GetInputSettings()->DoubleClickTime)
            {
                state.EventAccumulator[IE_DoubleClick].Add(++m_eventCount);
            }
            state.LastUpDownTransitionTime = now;
        }
        state.bDown = true;
        break;
    case IE_Released:
        state.RawValueAccumulator.X = 0.0f;
        state.EventAccumulator[IE_Released].Add(++m_eventCount);
        state.bDown = false;
        break;
    // A double click reported by the device also counts as a press, so bindings to IE_Pressed
    // still fire; the press takes the lower number and is dispatched first.
    case IE_DoubleClick:
        state.RawValueAccumulator.X = amountDepressed;
        state.EventAccumulator[IE_Pressed].Add(++m_eventCount);
        state.EventAccumulator[IE_DoubleClick].Add(++m_eventCount);
        if (!state.bDown) state.LastUpDownTransitionTime = now;
        state.bDown = true;
        break;
    default:
        break;
    }
    ++state.SampleCountAccumulator;
    return true;
}

bool UPlayerInput::InputAxis(FKey key, float delta, float deltaTime, int32 numSamples, bool bGamepad)
{
    FKeyState& state = KeyStateMap.FindOrAdd(key);
    // Relative axes add up their movement within a frame; positions are averaged.
    state.RawValueAccumulator.X += delta;
    // The count is the divisor for positions in EvaluateKeyMapState, so 0 is raised to 1. Stick
    // reports of 0.4 and 0.8 give 1.2 over 2 samples, so 0.6; mouse movements of 3 and -1 give 2
    // and ignore the count.
    state.SampleCountAccumulator += FMath::Max(numSamples, 1);
    if (!state.EventAccumulator[IE_Axis].Num()) state.EventAccumulator[IE_Axis].Add(++m_eventCount);
    return true;
}

void UPlayerInput::SimulateKey(FKey key, bool bPressed)
{
    InputKey(key, bPressed ? IE_Pressed : IE_Released, bPressed ? 1.0f : 0.0f, key.IsGamepadKey());
}

void UPlayerInput::SimulateAxis(FKey key, float value, float deltaTime)
{
    InputAxis(key, value, deltaTime, 1, key.IsGamepadKey());
}

void UPlayerInput::FlushPressedKeys()
{
    // Keys are collected first because InputKey calls FindOrAdd on KeyStateMap, which must not
    // happen while that map is being iterated.
    TArray<FKey> pressed;
    for (const auto& pair : KeyStateMap)
    {
        if (pair.Value.bDown) pressed.Add(pair.Key);
    }
    for (const FKey& key : pressed) InputKey(key, IE_Released, 0.0f, key.IsGamepadKey());
    const float now = GetInputTime();
    // Keys that aren't down are cleared too, so a stick loses its last position. EventAccumulator
    // is left alone; clearing it would lose the releases just queued. Value keeps its old content
    // until the next EvaluateKeyMapState.
    for (auto& pair : KeyStateMap)
    {
        FKeyState& state = pair.Value;
        state.RawValue = FVector::ZeroVector;
        state.RawValueAccumulator = FVector::ZeroVector;
        state.bDown = false;
        state.bDownPrevious = false;
        state.LastUpDownTransitionTime = now;
    }
}

// ---------------------------------------------------------------------------------------------
// per frame

void UPlayerInput::Tick(float deltaTime)
{
    m_inputTime += FMath::Max(deltaTime, 0.0f);
}

// Must run once per processed frame, before bindings are checked: a second run would replace the
// frame's events with the emptied accumulators.
void UPlayerInput::EvaluateKeyMapState()
{
    for (auto& pair : KeyStateMap)
    {
        const FKey& key = pair.Key;
        FKeyState& state = pair.Value;
        for (int32 e = 0; e < IE_MAX; ++e)
        {
            state.EventCounts[e] = std::move(state.EventAccumulator[e]);
            state.EventAccumulator[e].Reset();
        }
        if (key.IsRelativeAxis())
        {
            state.RawValue = state.RawValueAccumulator;
            // Movement belongs to one frame; if it stayed here, a mouse that stopped would keep
            // driving its axis.
            state.RawValueAccumulator = FVector::ZeroVector;
        }
        else if (key.IsFloatAxis())
        {
            // A stick keeps its position until it reports a new one.
            if (state.SampleCountAccumulator > 0) state.RawValue = state.RawValueAccumulator / static_cast<float>(state.SampleCountAccumulator);
            state.RawValueAccumulator = FVector::ZeroVector;
        }
        else
        {
            // The accumulator isn't cleared here, as a held key may send nothing further and must
            // keep its value until the release sets it to 0. A press and release within one frame
            // give value 0, yet both events are in EventCounts.
            state.RawValue = state.RawValueAccumulator;
        }
        state.SampleCountAccumulator = 0;
        state.Value = state.RawValue;
        state.bDownPrevious = state.bDown;
        state.bConsumed = false;
    }
}

bool UPlayerInput::IsKeyConsumed(FKey key) const
{
    const FKeyState* state = KeyStateMap.Find(key);
    return state && state->bConsumed;
}

// The output list is emptied first, so a caller reusing one array finds no numbers from an earlier
// key when the result is false.
bool UPlayerInput::KeyEventOccurred(FKey key, EInputEvent event, TArray<uint32>& eventIndices)
{
    eventIndices.Reset();
    if (event >= IE_MAX) return false;
    const FKeyState* state = KeyStateMap.Find(key);
    if (!state || state->EventCounts[event].Num() == 0) return false;
    eventIndices = state->EventCounts[event];
    return true;
}

float UPlayerInput::DetermineAxisValue(const FInputAxisBinding& binding, bool bGamePaused, TArray<FKey>& keysToConsume) const
{
    float value = 0.0f;
    for (const FInputAxisKeyMapping& mapping : AxisMappings)
    {
        if (mapping.AxisName != binding.AxisName || IsKeyConsumed(mapping.Key)) continue;
        // Keys at scale 1 and -1 held together add up to 0; an analog 0.5 at scale 2 gives 1.
        if (!bGamePaused || binding.bExecuteWhenPaused) value += GetKeyValue(mapping.Key) * mapping.Scale;
        // The key is listed even when the pause suppresses its value or the value is 0, so a
        // consuming binding hides it from lower components either way.
        if (binding.bConsumeInput) keysToConsume.AddUnique(mapping.Key);
    }
    return value;
}

void UPlayerInput::ProcessInputStack(const TArray<UInputComponent*>& inputComponentStack, float deltaTime, bool bGamePaused)
{
    EvaluateKeyMapState();
    // Read once from bDown, so the whole walk sees the same modifiers, and consuming a modifier
    // key doesn't change them. A mapping's flags are a minimum: one without bCtrl also fires while
    // Ctrl is held.
    const bool shift = IsShiftPressed(), ctrl = IsCtrlPressed(), alt = IsAltPressed(), cmd = IsCmdPressed();
    auto modifiersHeld = [&](bool bShift, bool bCtrl, bool bAlt, bool bCmd)
    { return (!bShift || shift) && (!bCtrl || ctrl) && (!bAlt || alt) && (!bCmd || cmd); };

    TArray<FActionDispatch> actions;
    TArray<FAxisDispatch> axes;
    TArray<FKey> keysToConsume;
    TArray<uint32> eventIndices;
    for (int32 stackIndex = inputComponentStack.Num() - 1; stackIndex >= 0; --stackIndex)
    {
        UInputComponent* component = inputComponentStack[stackIndex];
        if (!component || component->IsPendingKill()) continue;
        keysToConsume.Reset();

        for (const FInputActionBinding& binding : component->ActionBindings)
        {
            if (bGamePaused && !binding.bExecuteWhenPaused) continue;
            for (const FInputActionKeyMapping& mapping : ActionMappings)
            {
                if (mapping.ActionName != binding.ActionName || IsKeyConsumed(mapping.Key)) continue;
                if (!modifiersHeld(mapping.bShift, mapping.bCtrl, mapping.bAlt, mapping.bCmd)) continue;
                if (!KeyEventOccurred(mapping.Key, binding.KeyEvent, eventIndices)) continue;
                // Two presses within one frame call the handler twice.
                for (uint32 index : eventIndices) actions.Add({index, binding.ActionDelegate});
                if (binding.bConsumeInput) keysToConsume.AddUnique(mapping.Key);
            }
        }
        for (const FInputKeyBinding& binding : component->KeyBindings)
        {
            if ((bGamePaused && !binding.bExecuteWhenPaused) || IsKeyConsumed(binding.Key)) continue;
            if (!modifiersHeld(binding.bShift, binding.bCtrl, binding.bAlt, binding.bCmd)) continue;
            if (!KeyEventOccurred(binding.Key, binding.KeyEvent, eventIndices)) continue;
            for (uint32 index : eventIndices) actions.Add({index, binding.KeyDelegate});
            if (binding.bConsumeInput) keysToConsume.AddUnique(binding.Key);
        }
        for (FInputAxisBinding& binding : component->AxisBindings)
        {
            binding.AxisValue = DetermineAxisValue(binding, bGamePaused, keysToConsume);
            if (binding.AxisDelegate.IsBound()) axes.Add({binding.AxisDelegate, binding.AxisValue});
        }
        for (FInputAxisKeyBinding& binding : component->AxisKeyBindings)
        {
            if (IsKeyConsumed(binding.AxisKey))
            {
                binding.AxisValue = 0.0f;
                continue;
            }
            binding.AxisValue = (!bGamePaused || binding.bExecuteWhenPaused) ? GetKeyValue(binding.AxisKey) : 0.0f;
            if (binding.bConsumeInput) keysToConsume.AddUnique(binding.AxisKey);
            if (binding.AxisDelegate.IsBound()) axes.Add({binding.AxisDelegate, binding.AxisValue});
        }

        // Marked only after all of this component's bindings were checked, so two of them can
        // share a key; components further down then skip it. FindOrAdd is needed since an axis
        // mapping may name a key that has never reported.
        for (const FKey& key : keysToConsume) KeyStateMap.FindOrAdd(key).bConsumed = true;
        if (component->bBlockInput) break;
    }

    // a developer's command key works where the game's bindings leave the press alone
    TArray<FString> commands;
    // Reads the consumed flags, so it must come before they are cleared. A binding without
    // bConsumeInput doesn't hold a command back, and several presses in one frame run it once.
    for (const FKeyBind& bind : DebugExecBindings)
    {
        const FKeyState* state = KeyStateMap.Find(bind.Key);
        if (!state || state->bConsumed || state->EventCounts[IE_Pressed].IsEmpty()) continue;
        if (modifiersHeld(bind.Shift, bind.Control, bind.Alt, bind.Cmd)) commands.Add(bind.Command);
    }

    // Handlers run after the walk, so that they may change the stack and bindings freely.
    actions.StableSort([](const FActionDispatch& a, const FActionDispatch& b) { return a.eventIndex < b.eventIndex; });
    // After the sort, event 4 of a lower component runs before event 5 of a higher one. Handlers
    // of the same event keep the order of the walk, top component first, because the sort is
    // stable.
    for (FActionDispatch& dispatch : actions) dispatch.handler.ExecuteIfBound();
    for (FAxisDispatch& dispatch : axes) dispatch.handler.ExecuteIfBound(dispatch.value);
    for (const FString& command : commands) ExecDebugCommand(command);

    for (auto& pair : KeyStateMap) pair.Value.bConsumed = false;
}

void UPlayerInput::ExecDebugCommand(const FString& command)
{
    UE_LOG(LogPlayerInput, Log, "Debug exec binding: %s", *command);
    if (APlayerController* controller = GetOuterAPlayerController()) controller->ConsoleCommand(command, true);
}

// ---------------------------------------------------------------------------------------------
// state

bool UPlayerInput::IsPressed(FKey key) const
{
    // Follows bDown, which InputKey changes at once, whereas WasJustPressed and WasJustReleased
    // change with the next EvaluateKeyMapState.
    const FKeyState* state = KeyStateMap.Find(key);
    return state && state->bDown;
}

bool UPlayerInput::WasJustPressed(FKey key) const
{
    const FKeyState* state = KeyStateMap.Find(key);
    return state && state->EventCounts[IE_Pressed].Num() > 0;
}

bool UPlayerInput::WasJustReleased(FKey key) const
{
    const FKeyState* state = KeyStateMap.Find(key);
    return state && state->EventCounts[IE_Released].Num() > 0;
}

// A key that has never reported reads 0. Consumption isn't checked, so a direct query still sees a
// key that a binding took.
float UPlayerInput::GetKeyValue(FKey key) const
{
    const FKeyState* state = KeyStateMap.Find(key);
    return state ? state->Value.X : 0.0f;
}

float UPlayerInput::GetRawKeyValue(FKey key) const
{
    const FKeyState* state = KeyStateMap.Find(key);
    return state ? state->RawValue.X : 0.0f;
}

float UPlayerInput::GetTimeDown(FKey key) const
{
    const FKeyState* state = KeyStateMap.Find(key);
    return (state && state->bDown) ? GetInputTime() - state->LastUpDownTransitionTime : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// mappings

void UPlayerInput::ForceRebuildingKeyMaps(bool bRestoreDefaults)
{
    // The mapping arrays are searched directly and no lookup table is kept, so with false there is
    // nothing to rebuild.
    if (bRestoreDefaults) SetMappings(*UInputSettings::GetInputSettings());
}

void UPlayerInput::AddActionMapping(const FInputActionKeyMapping& keyMapping)
{
    ActionMappings.AddUnique(keyMapping);
}

// A duplicate is ignored; DetermineAxisValue would otherwise add the key's value twice.
void UPlayerInput::AddAxisMapping(const FInputAxisKeyMapping& keyMapping)
{
    AxisMappings.AddUnique(keyMapping);
}

// Replaces all three lists, so mappings added at run time through AddActionMapping or
// AddAxisMapping are lost.
void UPlayerInput::SetMappings(const UInputSettings& settings)
{
    ActionMappings = settings.ActionMappings;
    AxisMappings = settings.AxisMappings;
    DebugExecBindings = settings.DebugExecBindings;
}

TArray<FInputActionKeyMapping> UPlayerInput::GetKeysForAction(FName actionName) const
{
    return ActionMappings.FilterByPredicate([actionName](const FInputActionKeyMapping& m) { return m.ActionName == actionName; });
}

TArray<FInputAxisKeyMapping> UPlayerInput::GetKeysForAxis(FName axisName) const
{
    return AxisMappings.FilterByPredicate([axisName](const FInputAxisKeyMapping& m) { return m.AxisName == axisName; });
}
