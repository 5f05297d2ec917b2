// Tick functions: what the world calls every frame, in groups (pre-physics, during, post ...), each
// function after its prerequisites. Actors and components own one each (PrimaryActorTick,
// PrimaryComponentTick); other code may register its own.
#pragma once

#include "Engine/EngineTypes.h"

#include <unordered_set>

class FTickTaskManager;
class ULevel;
class AActor;
class UActorComponent;

class FTickFunction
{
public:
    FTickFunction() = default;
    virtual ~FTickFunction();
    FTickFunction(const FTickFunction&) = delete;
    FTickFunction& operator=(const FTickFunction&) = delete;

    ETickingGroup TickGroup = TG_PrePhysics;
    ETickingGroup EndTickGroup = TG_PrePhysics;
    bool bTickEvenWhenPaused = false;
    bool bCanEverTick = false;
    bool bStartWithTickEnabled = true;
    bool bAllowTickOnDedicatedServer = true;
    float TickInterval = 0.0f;  // seconds between ticks; 0 ticks every frame

    // Registration with the world of the level; unregistered functions never tick.
    void RegisterTickFunction(ULevel* level);
    void UnRegisterTickFunction();
    bool IsTickFunctionRegistered() const { return m_manager != nullptr; }
    void SetTickFunctionEnable(bool bEnabled) { m_enabled = bEnabled; m_enableSet = true; }
    bool IsTickFunctionEnabled() const { return m_enabled; }
    // What an actor's or component's registration switches on: bStartWithTickEnabled, or a tick
    // switched on before it.
    bool ShouldStartEnabled() const { return bStartWithTickEnabled || (m_enableSet && m_enabled); }

    // This function runs after the target's in the same frame; a target in a later group pulls this one there.
    void AddPrerequisite(UObject* targetObject, FTickFunction& targetFunction);
    void RemovePrerequisite(UObject* targetObject, FTickFunction& targetFunction);
    int32 GetNumPrerequisites() const { return m_prerequisites.Num(); }

    virtual void ExecuteTick(float deltaTime, ELevelTick tickType) = 0;
    virtual FString DiagnosticMessage() const { return FString("FTickFunction"); }

private:
    friend class FTickTaskManager;
    struct FPrerequisite
    {
        TWeakObjectPtr<UObject> object;
        FTickFunction* function;
    };
    TArray<FPrerequisite> m_prerequisites;
    // the functions that wait on this one, so a removal touches only them
    std::unordered_set<FTickFunction*> m_dependents;
    FTickTaskManager* m_manager = nullptr;
    int32 m_slot = INDEX_NONE;       // in the manager's list
    int32 m_newSlot = INDEX_NONE;    // in the manager's list of this frame's new functions
    bool m_enabled = true;
    bool m_enableSet = false;  // SetTickFunctionEnable was called
    float m_timeSinceTick = 0.0f;  // for TickInterval
    uint64 m_lastFrame = 0;
    bool m_visiting = false;
};

struct FActorTickFunction : public FTickFunction
{
    AActor* Target = nullptr;
    void ExecuteTick(float deltaTime, ELevelTick tickType) override;
    FString DiagnosticMessage() const override;
};

struct FActorComponentTickFunction : public FTickFunction
{
    UActorComponent* Target = nullptr;
    void ExecuteTick(float deltaTime, ELevelTick tickType) override;
    FString DiagnosticMessage() const override;
};

// The per-world list of registered tick functions and the group-by-group run of one frame.
class FTickTaskManager
{
public:
    ~FTickTaskManager();
    void Add(FTickFunction* function);
    void Remove(FTickFunction* function);
    void StartFrame(float deltaSeconds, ELevelTick tickType, bool bPaused);
    // Runs every enabled function of the group, prerequisites first.
    void RunTickGroup(ETickingGroup group);
    // Functions registered during this frame's groups run once more at the end, as the engine's
    // newly-spawned pass does.
    void RunNewlySpawned();
    void EndFrame();
    int32 Num() const { return m_numLive; }

private:
    void RunOne(FTickFunction* function, ETickingGroup group);
    ETickingGroup EffectiveGroup(FTickFunction* function);

    void CompactFunctions();
    void ClearNewlyAdded();

    // registration order; a removed function leaves a null slot until the list is compacted
    TArray<FTickFunction*> m_functions;
    int32 m_holes = 0;
    TArray<FTickFunction*> m_newlyAdded;  // null slots for removed ones
    int32 m_numLive = 0;
    // a group's walk is under way: the list is compacted after it, so its indices stay put
    int32 m_walking = 0;
    // The slots a group's walk left to run this frame (while m_pendingValid): the frame's first walk
    // looks at every function, the later ones only at these. A new frame or compacting drops them.
    TArray<int32> m_pending;
    TArray<int32> m_pendingNext;
    bool m_pendingValid = false;
    float m_deltaSeconds = 0.0f;
    ELevelTick m_tickType = LEVELTICK_All;
    bool m_paused = false;
    bool m_inFrame = false;
    uint64 m_frame = 0;
};
