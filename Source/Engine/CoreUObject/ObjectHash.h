// The name index of live objects: finding an object by outer and name without walking them all.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Strings/NameTypes.h"

class UObject;

namespace UE::Private
{
void HashObject(UObject* object);
void UnhashObject(UObject* object);
// Every live object of that name, any outer.
void FindObjectsByName(FName name, TArray<UObject*>& out);
// Direct inners of outer (objects whose outer is outer), in creation order.
void GetObjectsWithOuter(const UObject* outer, TArray<UObject*>& out, bool bIncludeNested = false);
}
