/*
 * Collects garbage by mark and sweep over the global object array. CollectGarbage marks all but
 * the kept objects unreachable, lets registered native holders report what they hold, then follows
 * references from a queue, clearing the mark on what it reaches. While following, it can null
 * references to objects that are pending kill or waiting to return to a pool. Whatever is still
 * marked is destroyed in phases. The holders, the handlers run before and after, and the counters
 * share one state behind one mutex.
 */
#include "CoreUObject/GarbageCollection.h"

#include "CoreUObject/Class.h"
#include "CoreUObject/ObjectHash.h"
#include "CoreUObject/ObjectArray.h"
#include "CoreUObject/UObjectGlobals.h"

#include "Core/Console/AutoConsoleCommand.h"

#include <mutex>

namespace
{
struct FGCState
{
    // Recursive because the collecting thread holds it while running handlers and destructors, and
    // those may register or remove handlers or FGCObjects themselves.
    std::recursive_mutex mutex;
    TArray<FGCObject*> gcObjects;
    TArray<TPair<int32, FCoreUObjectDelegates::FHandler>> preHandlers;
    TArray<TPair<int32, FCoreUObjectDelegates::FHandler>> postHandlers;
    // Both handler lists draw from this counter, so a handle is found in one list only and Remove
    // needs no hint which.
    int32 nextHandle = 1;
    bool collecting = false;
    int32 lastDestroyed = 0;
};

FGCState& State()
{
    // Allocated once and never deleted, so an FGCObject destroyed during static destruction still
    // finds the mutex and the list.
    static FGCState* state = new FGCState;
    return *state;
}

class FMarkCollector final : public FReferenceCollector, public FReferenceVisitor
{
public:
    TArray<UObject*> queue;
    UObject* referencer = nullptr;
    bool allowElimination = true;  // off while native holders report: what they hold stays

    // The flag is cleared before queueing, so an object enters the queue at most once and cycles
    // end: with A and B pointing at each other, B's reference finds A already unmarked and adds
    // nothing.
    void Reach(UObject* object)
    {
        if (object && object->HasAnyFlags(RF_Unreachable))
        {
            object->ClearFlags(RF_Unreachable);
            queue.Add(object);
        }
    }

    // Whether a reference held by referencer may be cleared, and must be.
    static bool ShouldEliminate(const UObject* object, const UObject* referencer)
    {
        if (object->IsPendingKill()) return true;
        if (object->HasAnyFlags(RF_PoolPendingReturn))
        {
            // A pooled object awaiting return stays referenced by its keeper and its outer. Other
            // holders lose their reference, as does one that names no referencer.
            if (referencer && (referencer->HasAnyFlags(RF_PoolKeeper) || object->GetOuter() == referencer)) return false;
            return true;
        }
        return false;
    }

    void HandleObjectReference(UObject*& object, const UObject* referencingObject, bool bAllowReferenceElimination) override
    {
        if (!object) return;
        // A holder that names itself takes precedence over the object whose references are being
        // followed.
        const UObject* holder = referencingObject ? referencingObject : referencer;
        if (bAllowReferenceElimination && allowElimination && ShouldEliminate(object, holder))
        {
            // The object isn't reached through this reference; it survives only if something else
            // keeps it.
            object = nullptr;
            return;
        }
        Reach(object);
    }

    // Returns the reference to keep, or null if it was eliminated. Class references are exempt
    // from elimination.
    UObject* Visit(UObject* reference, bool bIsClassReference) override
    {
        UObject* result = reference;
        HandleObjectReference(result, referencer, !bIsClassReference);
        return result;
    }
};
}

FGCObject::FGCObject()
{
    std::lock_guard lock(State().mutex);
    State().gcObjects.Add(this);
}

// Delegates to the default constructor so that the copy is registered under its own address; its
// destructor then removes that entry and not the source's.
FGCObject::FGCObject(const FGCObject&) : FGCObject() {}

FGCObject::~FGCObject()
{
    std::lock_guard lock(State().mutex);
    State().gcObjects.RemoveSingleSwap(this);
}

bool IsGarbageCollecting() { return State().collecting; }

int32 GetLastGarbageCollectionDestroyedCount() { return State().lastDestroyed; }

static void RunHandlers(const TArray<TPair<int32, FCoreUObjectDelegates::FHandler>>& handlers)
{
    // Iterating over a copy lets a handler add or remove handlers; the change takes effect at the
    // next run.
    const auto copy = handlers;
    for (const auto& entry : copy) entry.Value();
}

void CollectGarbage(EObjectFlags keepFlags, bool bPerformFullPurge)
{
    FGCState& state = State();
    std::lock_guard lock(state.mutex);
    // The mutex is recursive and wouldn't stop the same thread, so this check catches a collection
    // started from within marking or destruction.
    check(!state.collecting);
    check(!FObjectInitializer::Get());
    RunHandlers(state.preHandlers);
    // Set after the pre handlers and reset before the post handlers, so IsGarbageCollecting is
    // false in both.
    state.collecting = true;

    FUObjectArray& objects = FUObjectArray::Get();
    FMarkCollector collector;

    // everything starts unreachable but the roots
    for (int32 i = 0; i < objects.GetObjectArrayNum(); ++i)
    {
        UObject* object = objects.GetObject(i);
        if (!object) continue;
        // A root is kept even when pending kill, while keepFlags don't protect an object pending
        // kill. With RF_NoFlags only the roots start out kept.
        const bool keep = object->IsRooted() || (keepFlags != RF_NoFlags && object->HasAnyFlags(keepFlags) && !object->IsPendingKill());
        if (keep) collector.queue.Add(object);
        else object->SetFlags(RF_Unreachable);
    }
    collector.allowElimination = false;
    for (FGCObject* gcObject : state.gcObjects)
    {
        collector.referencer = nullptr;
        gcObject->AddReferencedObjects(collector);
    }
    collector.allowElimination = true;

    // follow references
    while (!collector.queue.IsEmpty())
    {
        UObject* object = collector.queue.Pop();
        collector.referencer = object;
        // A reachable object keeps its outer alive, even one pending kill, since this path skips
        // elimination.
        collector.Reach(object->GetOuter());
        if (UClass* cls = object->GetClass())
        {
            collector.Reach(cls);
            cls->VisitReferences(object, collector);
        }
        // Gives the object a chance to report references that the visit through its class doesn't
        // cover.
        object->AddReferencedObjects(collector);
    }

    // destroy the unreachable: every BeginDestroy first, so none meets a half-destroyed peer
    TArray<UObject*> doomed;
    for (int32 i = 0; i < objects.GetObjectArrayNum(); ++i)
    {
        UObject* object = objects.GetObject(i);
        if (object && object->HasAnyFlags(RF_Unreachable)) doomed.Add(object);
    }
    for (UObject* object : doomed) object->ConditionalBeginDestroy();
    for (UObject* object : doomed) object->ConditionalFinishDestroy();
    // Must come before the deletes, while the pointers handed over still refer to live memory.
    UE::Private::UnhashObjects(doomed);
    for (UObject* object : doomed) delete object;
    state.lastDestroyed = doomed.Num();

    state.collecting = false;
    RunHandlers(state.postHandlers);
}

int32 FCoreUObjectDelegates::AddPostGarbageCollect(FHandler handler)
{
    std::lock_guard lock(State().mutex);
    const int32 handle = State().nextHandle++;
    State().postHandlers.Add(TPair<int32, FHandler>(handle, std::move(handler)));
    return handle;
}

int32 FCoreUObjectDelegates::AddPreGarbageCollect(FHandler handler)
{
    std::lock_guard lock(State().mutex);
    const int32 handle = State().nextHandle++;
    State().preHandlers.Add(TPair<int32, FHandler>(handle, std::move(handler)));
    return handle;
}

void FCoreUObjectDelegates::Remove(int32 handle)
{
    std::lock_guard lock(State().mutex);
    State().preHandlers.RemoveAll([handle](const auto& entry) { return entry.Key == handle; });
    State().postHandlers.RemoveAll([handle](const auto& entry) { return entry.Key == handle; });
}

// Runs both destruction phases on all objects, reachable or not, but deletes none. The pointers
// are gathered first, so the phases don't walk the object array while destruction code runs.
void StaticExit()
{
    FUObjectArray& objects = FUObjectArray::Get();
    TArray<UObject*> all;
    for (int32 i = 0; i < objects.GetObjectArrayNum(); ++i)
    {
        if (UObject* object = objects.GetObject(i)) all.Add(object);
    }
    for (UObject* object : all) object->ConditionalBeginDestroy();
    for (UObject* object : all) object->ConditionalFinishDestroy();
}

// "obj gc": a full collection from the console.
static FAutoConsoleCommand GObjCommand(
    "obj", "obj gc: collect garbage now",
    FConsoleCommandWithArgsDelegate::CreateLambda([](const TArray<FString>& args) {
        // The first argument is compared without regard to case; anything else, or no argument,
        // does nothing.
        if (!args.IsEmpty() && args[0].Equals("gc", ESearchCase::IgnoreCase))
        {
            CollectGarbage();
            UE_LOG(LogUObjectGlobals, Log, "Collected garbage: %d objects destroyed", GetLastGarbageCollectionDestroyedCount());
        }
    }));
