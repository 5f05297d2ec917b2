// TWorldActorRegistry: finds the actor of a class that a world keeps one of (a level's manager)
// without walking the world's actors on every question: each such actor adds itself once its
// components are up and leaves when it ends play or is destroyed. The first live one of a world
// answers. Game thread only.
#pragma once

#include "Core/Containers/Map.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/World.h"

template <typename T>
class TWorldActorRegistry
{
public:
    static void Add(T* actor)
    {
        UWorld* world = actor ? actor->GetWorld() : nullptr;
        if (!world) return;
        ForgetGoneWorlds();
        TArray<TWeakObjectPtr<T>>& actors = Entries().FindOrAdd(FWeakObjectPtr(world));
        const TWeakObjectPtr<T> weak(actor);
        if (!actors.Contains(weak)) actors.Add(weak);
    }

    static void Remove(T* actor)
    {
        UWorld* world = actor ? actor->GetWorld() : nullptr;
        TArray<TWeakObjectPtr<T>>* actors = world ? Entries().Find(FWeakObjectPtr(world)) : nullptr;
        if (!actors) return;
        actors->RemoveAll([actor](const TWeakObjectPtr<T>& weak) { return !weak.IsValid(true) || weak.Get(true) == actor; });
        if (actors->IsEmpty()) Entries().Remove(FWeakObjectPtr(world));
    }

    // The world's first registered actor that is alive and not being destroyed, or null.
    static T* Find(const UWorld* world)
    {
        const TArray<TWeakObjectPtr<T>>* actors = world ? Entries().Find(FWeakObjectPtr(world)) : nullptr;
        if (!actors) return nullptr;
        for (const TWeakObjectPtr<T>& weak : *actors)
        {
            T* actor = weak.Get();
            if (actor && !actor->IsPendingKill() && actor->GetWorld() == world) return actor;
        }
        return nullptr;
    }

private:
    static TMap<FWeakObjectPtr, TArray<TWeakObjectPtr<T>>>& Entries()
    {
        static TMap<FWeakObjectPtr, TArray<TWeakObjectPtr<T>>> entries;
        return entries;
    }
    // a world torn down without its actors leaving keeps no entry
    static void ForgetGoneWorlds()
    {
        TArray<FWeakObjectPtr> gone;
        for (const auto& pair : Entries())
        {
            if (!pair.Key.IsValid(true)) gone.Add(pair.Key);
        }
        for (const FWeakObjectPtr& key : gone) Entries().Remove(key);
    }
};
