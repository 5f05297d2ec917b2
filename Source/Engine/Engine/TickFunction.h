// Tick functions: what the world calls every frame, in groups (pre-physics, during, post ...), each
// function after its prerequisites. Actors and components own one each (PrimaryActorTick,
// PrimaryComponentTick); other code may register its own.
#pragma once

#include "Core/Containers/InlineArray.h"
#include "Engine/EngineTypes.h"

#include <memory>
#include <unordered_set>
#include <vector>

class FTickTaskManager;
class ULevel;
class AActor;
class UActorComponent;

class FTickFunction;

// A tick function's group: reads as the group, and a write that changes it tells the function, whose
// worked-out group (and that of whatever waits on it) is worked out anew.
class FTickGroupField
{
public:
    FTickGroupField(FTickFunction* owner, ETickingGroup group) : m_owner(owner), m_value(group) {}
    FTickGroupField(const FTickGroupField&) = delete;
    FTickGroupField& operator=(const FTickGroupField& other) { return *this = static_cast<ETickingGroup>(other); }
    inline FTickGroupField& operator=(ETickingGroup group);
    operator ETickingGroup() const { return m_value; }

private:
    FTickFunction* m_owner;
    ETickingGroup m_value;
};

class FTickFunction
{
public:
    FTickFunction() = default;
    virtual ~FTickFunction();
    FTickFunction(const FTickFunction&) = delete;
    FTickFunction& operator=(const FTickFunction&) = delete;

    FTickGroupField TickGroup{this, TG_PrePhysics};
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
    void SetTickFunctionEnable(bool bEnabled);
    bool IsTickFunctionEnabled() const { return m_enabled; }
    // What an actor's or component's registration switches on: bStartWithTickEnabled, or a tick
    // switched on before it.
    bool ShouldStartEnabled() const { return bStartWithTickEnabled || (m_enableSet && m_enabled); }

    // This function runs after the target's in the same frame; a target in a later group pulls this one there.
    void AddPrerequisite(UObject* targetObject, FTickFunction& targetFunction);
    void RemovePrerequisite(UObject* targetObject, FTickFunction& targetFunction);
    int32 GetNumPrerequisites() const { return m_links ? m_links->Prerequisites.Num() : 0; }

    virtual void ExecuteTick(float deltaTime, ELevelTick tickType) = 0;
    virtual FString DiagnosticMessage() const { return FString("FTickFunction"); }

private:
    friend class FTickTaskManager;
    friend class FTickGroupField;
    // The group worked out from the prerequisites is kept until something it was worked out from
    // changes: this function's or a prerequisite's group, list or registration.
    void InvalidateEffectiveGroup();
    void InvalidateDependentsEffectiveGroup();

    struct FPrerequisite
    {
        TWeakObjectPtr<UObject> object;
        FTickFunction* function;
    };
    // What a frame's run seldom reads, in a block of its own, so that what it reads every frame lies in
    // as few cache lines as can be. A run that waits reads the prerequisites: the first few sit in the
    // block's first line, so it reads one line, not the block and then the list's own.
    struct alignas(64) FLinks
    {
        TInlineArray<FPrerequisite, 3> Prerequisites;
        // counts the times the prerequisites moved to another block, so a run reading them sees it
        uint32 PrerequisiteMoves = 0;
        // the functions that wait on this one, so a removal touches only them
        std::unordered_set<FTickFunction*> Dependents;

        void AddPrerequisite(const FPrerequisite& prerequisite);
        // in place and in order, the tail left as it was; returns how many went
        int32 RemovePrerequisitesOn(const FTickFunction* function);
    };
    FLinks& Links();

    // what every frame's run reads, after the public fields and before the derived function's target
    float m_timeSinceTick = 0.0f;  // for TickInterval
    uint64 m_lastFrame = 0;
    bool m_enabled = true;
    bool m_enableSet = false;  // SetTickFunctionEnable was called
    bool m_visiting = false;
    bool m_effectiveGroupValid = false;
    ETickingGroup m_effectiveGroup = TG_PrePhysics;
    // kept with the group: a prerequisite may tick in that same group, so a run looks at the
    // prerequisites first (most functions wait only on ones of earlier groups)
    bool m_prerequisiteInGroup = true;
    int32 m_slot = INDEX_NONE;       // in the manager's list
    int32 m_newSlot = INDEX_NONE;    // in the manager's list of this frame's new functions
    FTickTaskManager* m_manager = nullptr;
    std::unique_ptr<FLinks> m_links;  // made by the first prerequisite or dependent
};

inline FTickGroupField& FTickGroupField::operator=(ETickingGroup group)
{
    if (group != m_value)
    {
        m_value = group;
        m_owner->InvalidateEffectiveGroup();
    }
    return *this;
}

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
    ETickingGroup EffectiveGroup(FTickFunction* function)
    {
        if (function->m_effectiveGroupValid) [[likely]] return function->m_effectiveGroup;
        return WorkOutEffectiveGroup(function);
    }
    ETickingGroup WorkOutEffectiveGroup(FTickFunction* function);
    // Whether a run of the function in the group looks at its prerequisites: not when its kept group is
    // that one and no prerequisite shares it (those of earlier groups have had their turn).
    static bool MayWaitInGroup(const FTickFunction* function, ETickingGroup group)
    {
        if (!function->m_links) return false;
        return !function->m_effectiveGroupValid || function->m_effectiveGroup != group || function->m_prerequisiteInGroup;
    }

    void CompactFunctions();
    void ClearNewlyAdded();
    // one function's turn in a group's walk: it runs if it is due there and has not run this frame
    void Visit(int32 slot, ETickingGroup group);
    void FoldChanged();
    void SettleLookAgain();
    void AddDue(ETickingGroup group, int32 slot);
    void ResetSchedule();

    // registration order; a removed function leaves a null slot until the list is compacted
    TArray<FTickFunction*> m_functions;
    int32 m_holes = 0;
    TArray<FTickFunction*> m_newlyAdded;  // null slots for removed ones
    TArray<FTickFunction*> m_fresh;       // the newly-spawned pass's list of them (null slots for ones done or removed)
    int32 m_numLive = 0;
    // a group's walk is under way: the list is compacted after it, so its indices stay put
    int32 m_walking = 0;
    // A function's change that may move it to another group or switch it on or off: a walk under way
    // looks at every function after it, and the function is looked at in every group until it settles.
    void NoteFunctionChanged(const FTickFunction* function)
    {
        ++m_changes;
        if (function->m_slot != INDEX_NONE) m_changed.push_back(function->m_slot);
    }
    friend class FTickFunction;

    // What each group's walk looks at, in slot order, so it costs what is due there: the slots whose
    // worked-out group is kept as that group (m_due), and those whose group is not kept (new, changed,
    // or read from what can change unseen), which every walk looks at (m_lookAgain). They only narrow
    // the walk: each function looked at is checked as a look at every function would. A function leaves
    // m_due when its walk finds it switched off, gone or kept for another group, m_lookAgain when a new
    // frame finds its group kept. Compacting the slots starts them over.
    std::vector<int32> m_due[TG_NewlySpawned];
    std::vector<int32> m_lookAgain;
    std::vector<int32> m_changed;  // noted since the last walk began, folded into m_lookAgain then
    std::vector<int32> m_scratch;
    uint32 m_changes = 0;
    float m_deltaSeconds = 0.0f;
    ELevelTick m_tickType = LEVELTICK_All;
    bool m_paused = false;
    bool m_inFrame = false;
    uint64 m_frame = 0;
    // a group worked out under these reads what can change unseen (a loop of prerequisites met midway,
    // a prerequisite object's liveness): it is not kept
    int32 m_effectiveGroupUncacheable = 0;
};
