// Default subobjects a script class adds to those of its parents (the components a Blueprint class
// adds). Every object of the class or of a child class gets them after the native constructors, in
// order, the most distant parent's first, each starting from its archetype (the same-named subobject
// of the class defaults) as the native ones do. A name the object already has is left alone.
#pragma once

#include "CoreUObject/Object.h"

class FObjectInitializer;

namespace UE::ScriptSubobjects
{
// Adds (or, for a name it has, replaces) one; for script classes, before their default object is made.
void Add(UClass* scriptClass, FName name, UClass* subobjectClass);
// The subobjects scriptClass itself adds (not its parents').
TArray<TPair<FName, UClass*>> GetOwn(const UClass* scriptClass);

// Told of each added subobject once its owner is initialised (an actor hangs a scene component
// under its root); one hook, set by the module that owns actors.
using FOnCreated = void (*)(UObject* owner, UObject* subobject);
void SetOnCreated(FOnCreated hook);

// For object construction: makes obj's added subobjects through init (before PostConstructInit)...
void Create(const FObjectInitializer& init, UObject* obj, UClass* cls, TArray<UObject*>& outCreated);
// ...and hands them to the hook after it.
void NotifyCreated(UObject* obj, const TArray<UObject*>& created);
}
