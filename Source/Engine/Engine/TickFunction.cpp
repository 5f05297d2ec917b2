#include "Engine/TickFunction.h"

#include "Engine/Actor.h"
#include "Engine/ActorComponent.h"
#include "Engine/Level.h"
#include "Engine/World.h"

#include "Core/Platform/PlatformMemory.h"

#include <algorithm>
#include <cstdint>
#include <utility>

FTickFunction::~FTickFunction()
{
    UnRegisterTickFunction();
    InvalidateDependentsEffectiveGroup();
    if (!m_links) return;
    // no function keeps a pointer to this one past its life
    for (const FPrerequisite& p : m_links->Prerequisites)
    {
        if (p.function && p.function->m_links) p.function->m_links->Dependents.erase(this);
    }
    for (FTickFunction* dependent : m_links->Dependents) dependent->m_links->RemovePrerequisitesOn(this);
}

FTickFunction::FLinks& FTickFunction::Links()
{
    if (!m_links) m_links = std::make_unique<FLinks>();
    return *m_links;
}

void FTickFunction::FLinks::AddPrerequisite(const FPrerequisite& prerequisite)
{
    if (Prerequisites.Num() == Prerequisites.Max()) ++PrerequisiteMoves;  // it grows into a new block
    Prerequisites.Add(prerequisite);
}

int32 FTickFunction::FLinks::RemovePrerequisitesOn(const FTickFunction* function)
{
    // a run under way reads the list where it began, so the kept ones move up in place
    FPrerequisite* const first = Prerequisites.begin();
    FPrerequisite* const last = Prerequisites.end();
    FPrerequisite* const kept = std::remove_if(first, last, [function](const FPrerequisite& p) { return p.function == function; });
    const bool bWasOnHeap = !Prerequisites.IsInline();
    Prerequisites.SetNumUninitialized(static_cast<int32>(kept - first));
    if (bWasOnHeap && Prerequisites.IsInline()) ++PrerequisiteMoves;
    return static_cast<int32>(last - kept);
}

void FTickFunction::RegisterTickFunction(ULevel* level)
{
    if (m_manager || !level) return;
    UWorld* world = level->OwningWorld;
    if (!world) return;
    world->GetTickTaskManager().Add(this);
}

void FTickFunction::UnRegisterTickFunction()
{
    if (m_manager) m_manager->Remove(this);
}

void FTickFunction::SetTickFunctionEnable(bool bEnabled)
{
    if (m_manager && m_enabled != bEnabled) m_manager->NoteFunctionChanged(this);
    m_enabled = bEnabled;
    m_enableSet = true;
}

void FTickFunction::InvalidateEffectiveGroup()
{
    // a function whose group is not kept has no dependent with a kept one that read it
    if (!m_effectiveGroupValid) return;
    m_effectiveGroupValid = false;
    if (m_manager) m_manager->NoteFunctionChanged(this);
    InvalidateDependentsEffectiveGroup();
}

void FTickFunction::InvalidateDependentsEffectiveGroup()
{
    if (!m_links) return;
    for (FTickFunction* dependent : m_links->Dependents) dependent->InvalidateEffectiveGroup();
}

void FTickFunction::AddPrerequisite(UObject* targetObject, FTickFunction& targetFunction)
{
    if (&targetFunction == this) return;
    FLinks& links = Links();
    for (const FPrerequisite& existing : links.Prerequisites)
    {
        if (existing.function == &targetFunction) return;
    }
    links.AddPrerequisite(FPrerequisite{TWeakObjectPtr<UObject>(targetObject), &targetFunction});
    targetFunction.Links().Dependents.insert(this);
    InvalidateEffectiveGroup();
}

void FTickFunction::RemovePrerequisite(UObject* targetObject, FTickFunction& targetFunction)
{
    if (m_links && m_links->RemovePrerequisitesOn(&targetFunction) > 0)
    {
        if (targetFunction.m_links) targetFunction.m_links->Dependents.erase(this);
        InvalidateEffectiveGroup();
    }
}

void FActorTickFunction::ExecuteTick(float deltaTime, ELevelTick tickType)
{
    if (Target && !Target->IsPendingKill() && !Target->IsActorBeingDestroyed()) Target->TickActor(deltaTime * Target->CustomTimeDilation, tickType, *this);
}

FString FActorTickFunction::DiagnosticMessage() const
{
    return Target ? Target->GetFullName() + "[TickActor]" : FString("[TickActor]");
}

void FActorComponentTickFunction::ExecuteTick(float deltaTime, ELevelTick tickType)
{
    if (!Target || Target->IsPendingKill() || !Target->IsRegistered()) return;
    AActor* owner = Target->GetOwner();
    const float dilation = owner ? owner->CustomTimeDilation : 1.0f;
    Target->TickComponent(deltaTime * dilation, tickType, this);
}

FString FActorComponentTickFunction::DiagnosticMessage() const
{
    return Target ? Target->GetFullName() + "[TickComponent]" : FString("[TickComponent]");
}

// ---------------------------------------------------------------------------------------------

FTickTaskManager::~FTickTaskManager()
{
    for (FTickFunction* function : m_functions)
    {
        if (!function) continue;
        function->InvalidateDependentsEffectiveGroup();
        function->m_manager = nullptr;
        function->m_slot = INDEX_NONE;
        function->m_newSlot = INDEX_NONE;
    }
}

void FTickTaskManager::Add(FTickFunction* function)
{
    // its dependents count it from now on
    function->InvalidateDependentsEffectiveGroup();
    function->m_manager = this;
    function->m_lastFrame = m_frame;  // a function added during a frame first ticks in the newly-spawned pass
    function->m_slot = m_functions.Add(function);
    m_lookAgain.push_back(function->m_slot);  // the highest slot yet: the list stays in order
    ++m_numLive;
    if (m_inFrame) function->m_newSlot = m_newlyAdded.Add(function);
}

void FTickTaskManager::Remove(FTickFunction* function)
{
    function->InvalidateDependentsEffectiveGroup();
    function->m_manager = nullptr;
    if (m_functions.IsValidIndex(function->m_slot) && m_functions[function->m_slot] == function)
    {
        m_functions[function->m_slot] = nullptr;
        ++m_holes;
    }
    function->m_slot = INDEX_NONE;
    // in this frame's list of new functions, or in the newly-spawned pass's copy of it under way
    for (TArray<FTickFunction*>* list : {&m_newlyAdded, &m_fresh})
    {
        if (list->IsValidIndex(function->m_newSlot) && (*list)[function->m_newSlot] == function) (*list)[function->m_newSlot] = nullptr;
    }
    function->m_newSlot = INDEX_NONE;
    --m_numLive;
    // registered functions that wait on it stop waiting; the others keep the link
    if (function->m_links)
    {
        TArray<FTickFunction*> released;
        for (FTickFunction* dependent : function->m_links->Dependents)
        {
            if (dependent->m_manager != this) continue;
            dependent->m_links->RemovePrerequisitesOn(function);
            released.Add(dependent);
        }
        for (FTickFunction* dependent : released) function->m_links->Dependents.erase(dependent);
    }
    // the holes are swept once they are half the list, so removals stay constant time on average
    if (m_walking == 0 && m_holes > 64 && m_holes * 2 > m_functions.Num()) CompactFunctions();
}

void FTickTaskManager::CompactFunctions()
{
    int32 kept = 0;
    for (int32 i = 0; i < m_functions.Num(); ++i)
    {
        FTickFunction* function = m_functions[i];
        if (!function) continue;
        function->m_slot = kept;
        m_functions[kept++] = function;
    }
    m_functions.SetNum(kept);
    m_holes = 0;
    ResetSchedule();  // the slots moved: every walk looks at every function until the next frame
}

void FTickTaskManager::ResetSchedule()
{
    for (std::vector<int32>& due : m_due) due.clear();
    m_changed.clear();
    m_lookAgain.resize(static_cast<size_t>(m_functions.Num()));
    for (int32 i = 0; i < m_functions.Num(); ++i) m_lookAgain[static_cast<size_t>(i)] = i;
}

void FTickTaskManager::FoldChanged()
{
    if (m_changed.empty()) return;
    std::sort(m_changed.begin(), m_changed.end());
    m_scratch.clear();
    // both in order and without repeats: what is in either, once
    m_changed.erase(std::unique(m_changed.begin(), m_changed.end()), m_changed.end());
    std::set_union(m_lookAgain.begin(), m_lookAgain.end(), m_changed.begin(), m_changed.end(), std::back_inserter(m_scratch));
    std::swap(m_lookAgain, m_scratch);
    m_changed.clear();
}

void FTickTaskManager::AddDue(ETickingGroup group, int32 slot)
{
    std::vector<int32>& due = m_due[group];
    // mostly a new function, whose slot is the highest
    if (due.empty() || due.back() < slot)
    {
        due.push_back(slot);
        return;
    }
    const auto at = std::lower_bound(due.begin(), due.end(), slot);
    if (*at != slot) due.insert(at, slot);
}

void FTickTaskManager::SettleLookAgain()
{
    // a function whose group is kept now is looked at by its own group's walk only
    FoldChanged();
    size_t kept = 0;
    for (const int32 slot : m_lookAgain)
    {
        FTickFunction* function = m_functions[slot];
        if (!function || !function->m_enabled) continue;  // switching it on again notes it
        const ETickingGroup group = EffectiveGroup(function);
        if (!function->m_effectiveGroupValid) m_lookAgain[kept++] = slot;
        else if (group < TG_NewlySpawned) AddDue(group, slot);
    }
    m_lookAgain.resize(kept);
}

void FTickTaskManager::ClearNewlyAdded()
{
    for (FTickFunction* function : m_newlyAdded)
    {
        if (function) function->m_newSlot = INDEX_NONE;
    }
    m_newlyAdded.Reset();
}

void FTickTaskManager::StartFrame(float deltaSeconds, ELevelTick tickType, bool bPaused)
{
    ++m_frame;
    m_deltaSeconds = deltaSeconds;
    m_tickType = tickType;
    m_paused = bPaused;
    m_inFrame = true;
    ClearNewlyAdded();
    SettleLookAgain();
}

namespace
{
// only ever compared for a change, so it may wrap
void NoteUncacheable(int32& counter) { counter = static_cast<int32>(static_cast<uint32>(counter) + 1u); }
}

ETickingGroup FTickTaskManager::WorkOutEffectiveGroup(FTickFunction* function)
{
    // demoted to the latest group among its prerequisites
    ETickingGroup group = function->TickGroup;
    if (function->m_visiting)
    {
        NoteUncacheable(m_effectiveGroupUncacheable);
        return group;
    }
    const int32 uncacheableBefore = m_effectiveGroupUncacheable;
    // a kept group is the function's own (a later prerequisite's is not kept): any prerequisite of
    // that group is one a run may have to tick first
    bool bPrerequisiteInGroup = false;
    function->m_visiting = true;
    if (function->m_links)
    {
        for (const FTickFunction::FPrerequisite& p : function->m_links->Prerequisites)
        {
            if (!p.function || !p.function->m_manager) continue;
            // the object's check last: most prerequisites do not move the function at all
            const ETickingGroup other = EffectiveGroup(p.function);
            bPrerequisiteInGroup |= other == group;
            if (other > group && other < TG_NewlySpawned)
            {
                NoteUncacheable(m_effectiveGroupUncacheable);
                if (p.object.IsValid()) group = other;
            }
        }
    }
    function->m_visiting = false;
    if (m_effectiveGroupUncacheable == uncacheableBefore)
    {
        function->m_effectiveGroup = group;
        function->m_prerequisiteInGroup = bPrerequisiteInGroup;
        function->m_effectiveGroupValid = true;
    }
    return group;
}

void FTickTaskManager::RunOne(FTickFunction* function, ETickingGroup group)
{
    if (function->m_lastFrame == m_frame || function->m_visiting) return;
    // prerequisites of the same group run first; a function whose kept group has none skips the list
    if (MayWaitInGroup(function, group))
    {
        function->m_visiting = true;
        // A tick run here may change the list. Changed in place, it is read where it began, up to its
        // length then (a removal leaves the tail as it was); moved to another block, it is read there up
        // to its length now.
        const FTickFunction::FLinks& links = *function->m_links;
        const uint32 moves = links.PrerequisiteMoves;
        const int32 num = links.Prerequisites.Num();
        for (int32 i = 0; i < num; ++i)
        {
            if (links.PrerequisiteMoves != moves && i >= links.Prerequisites.Num()) break;
            const FTickFunction::FPrerequisite p = links.Prerequisites.GetData()[i];
            FTickFunction* pre = p.function;
            if (!pre || pre->m_lastFrame == m_frame || pre->m_visiting || pre->m_manager != this) continue;
            if (EffectiveGroup(pre) == group && p.object.IsValid()) RunOne(pre, group);
        }
        function->m_visiting = false;
    }
    function->m_lastFrame = m_frame;
    if (!function->m_enabled || !function->bCanEverTick) return;
    if (m_paused && !function->bTickEvenWhenPaused) return;
    float delta = m_deltaSeconds;
    if (function->TickInterval > 0.0f)
    {
        function->m_timeSinceTick += m_deltaSeconds;
        if (function->m_timeSinceTick < function->TickInterval) return;
        delta = function->m_timeSinceTick;
        function->m_timeSinceTick = 0.0f;
    }
    function->ExecuteTick(delta, m_tickType);
}

namespace
{
constexpr size_t PrefetchDistance = 8;
// what a walk reads of a function: its fields and, right after them, the target of an actor's or a component's
constexpr int64 FunctionBytesRead = sizeof(FActorComponentTickFunction);
}

void FTickTaskManager::Visit(int32 slot, ETickingGroup group)
{
    FTickFunction* function = m_functions[slot];
    if (!function || function->m_lastFrame == m_frame) return;
    // one that never ticks holds nothing up: its prerequisites run in their own turn
    if (!function->m_enabled || !function->bCanEverTick) return;
    // prerequisites only ever move a function later, so one of a later group waits without a look at them
    if (function->TickGroup > group && !function->m_effectiveGroupValid) return;
    if (EffectiveGroup(function) == group) RunOne(function, group);
}

void FTickTaskManager::RunTickGroup(ETickingGroup group)
{
    // In slot order: ticks may register functions (appended, and already stamped with this frame, so
    // no walk of this frame looks at them) and unregister them (their slot turns null; a destroyed one
    // is never touched). One that has run or was removed stays so for the rest of the frame.
    ++m_walking;
    const int32 numSlots = m_functions.Num();
    if (group >= TG_NewlySpawned || m_walking > 1)
    {
        // no lists for it, or a walk from inside a tick, which leaves the lists to the outer one
        for (int32 i = 0; i < numSlots; ++i) Visit(i, group);
    }
    else
    {
        FoldChanged();
        const uint32 changesAtStart = m_changes;
        std::vector<int32>& due = m_due[group];
        const size_t numDue = due.size();
        const size_t numLook = m_lookAgain.size();
        size_t d = 0;
        size_t l = 0;
        size_t keptDue = 0;
        while (d < numDue || l < numLook)
        {
            // the functions live all over the heap: the next few are asked for ahead of their turn, and,
            // half way there, the links blocks of those that wait on one in this group (which running one
            // reads first; the address is in the function's own block, so asking reads no other line)
            if (d + PrefetchDistance < numDue)
            {
                if (const FTickFunction* later = m_functions[due[d + PrefetchDistance]]) FPlatformMemory::Prefetch(later, FunctionBytesRead);
            }
            if (d + PrefetchDistance / 2 < numDue)
            {
                const FTickFunction* soon = m_functions[due[d + PrefetchDistance / 2]];
                if (soon && MayWaitInGroup(soon, group)) FPlatformMemory::Prefetch(soon->m_links.get());
            }
            const int32 fromDue = d < numDue ? due[d] : INT32_MAX;
            const int32 fromLook = l < numLook ? m_lookAgain[l] : INT32_MAX;
            const int32 slot = std::min(fromDue, fromLook);
            Visit(slot, group);  // the function may be gone after it: read again from its slot
            if (fromLook == slot) ++l;
            if (fromDue == slot)
            {
                ++d;
                const FTickFunction* function = m_functions[slot];
                if (function && function->m_enabled && function->m_effectiveGroupValid && function->m_effectiveGroup == group) due[keptDue++] = slot;
            }
            if (m_changes != changesAtStart)
            {
                // what changed is looked at by the next walks; this one looks at every function after it
                for (int32 i = slot + 1; i < numSlots; ++i) Visit(i, group);
                break;
            }
        }
        due.erase(due.begin() + static_cast<std::ptrdiff_t>(keptDue), due.begin() + static_cast<std::ptrdiff_t>(d));
    }
    --m_walking;
    if (m_walking == 0 && m_holes > 64 && m_holes * 2 > m_functions.Num()) CompactFunctions();
}

void FTickTaskManager::RunNewlySpawned()
{
    // functions registered while this frame ran get one tick of their own, repeatedly until none are new
    for (int32 pass = 0; pass < 8 && !m_newlyAdded.IsEmpty(); ++pass)
    {
        // each keeps its place in the pass's list (m_newSlot), where an unregistration during the pass
        // clears it: an earlier one's tick may remove, even destroy, a later one
        m_fresh.Reset();
        std::swap(m_fresh, m_newlyAdded);
        for (int32 i = 0; i < m_fresh.Num(); ++i)
        {
            FTickFunction* function = m_fresh[i];
            if (!function) continue;  // unregistered meanwhile
            function->m_newSlot = INDEX_NONE;
            m_fresh[i] = nullptr;
            function->m_lastFrame = m_frame - 1;
            RunOne(function, function->TickGroup);
        }
    }
}

void FTickTaskManager::EndFrame()
{
    m_inFrame = false;
    ClearNewlyAdded();
}
