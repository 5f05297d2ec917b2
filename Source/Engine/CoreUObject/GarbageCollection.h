// The garbage collector. Reachability starts at rooted objects (AddToRoot, class default objects, type
// objects), objects with the keep flags, and the references FGCObjects report; it follows outers, the
// reflected object references of every object and what its AddReferencedObjects reports. On the way it
// clears references it may eliminate (reflected ones and AddReferencedObjects ones):
//   - references to objects marked pending kill;
//   - references to objects carrying RF_PoolPendingReturn, unless the referencing object carries
//     RF_PoolKeeper or is the referenced object's outer.
// Whatever is not reached gets BeginDestroy, then FinishDestroy, then is deleted. The game thread runs it
// between frames.
#pragma once

#include <functional>
#include "CoreUObject/Object.h"

class FReferenceCollector
{
public:
    virtual ~FReferenceCollector() = default;
    // The reference may be cleared by the collector (pending kill, pool marks).
    template <typename T>
    void AddReferencedObject(T*& object, const UObject* referencingObject = nullptr)
    {
        UObject* raw = object;
        HandleObjectReference(raw, referencingObject, true);
        if (raw != object) object = static_cast<T*>(raw);
    }
    template <typename T>
    void AddReferencedObject(const T*& object, const UObject* referencingObject = nullptr)
    {
        UObject* raw = const_cast<T*>(object);
        HandleObjectReference(raw, referencingObject, true);
        if (raw != object) object = static_cast<const T*>(raw);
    }
    template <typename T>
    void AddReferencedObjects(TArray<T*>& objects, const UObject* referencingObject = nullptr)
    {
        for (T*& object : objects) AddReferencedObject(object, referencingObject);
    }
    // A reference that is reported but never cleared.
    void AddStableReference(UObject* object) { HandleObjectReference(object, nullptr, false); }

    virtual void HandleObjectReference(UObject*& object, const UObject* referencingObject, bool bAllowReferenceElimination) = 0;
};

// Native code that holds objects outside any object reports them here.
class FGCObject
{
public:
    FGCObject();
    virtual ~FGCObject();
    FGCObject(const FGCObject&);
    FGCObject& operator=(const FGCObject&) { return *this; }
    virtual void AddReferencedObjects(FReferenceCollector& collector) = 0;
};

// A full collection (also the console's "obj gc"). Objects with any of keepFlags survive unreached.
void CollectGarbage(EObjectFlags keepFlags = RF_Standalone, bool bPerformFullPurge = true);
bool IsGarbageCollecting();
// Tells how many objects the last collection destroyed.
int32 GetLastGarbageCollectionDestroyedCount();

struct FCoreUObjectDelegates
{
    using FHandler = std::function<void()>;
    // Run at the end of every collection, after the unreachable are destroyed; returns a handle.
    static int32 AddPostGarbageCollect(FHandler handler);
    static int32 AddPreGarbageCollect(FHandler handler);
    static void Remove(int32 handle);
};

// Destroys every object; the process is about to end.
void StaticExit();
