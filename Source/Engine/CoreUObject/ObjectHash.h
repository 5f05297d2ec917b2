// The name index of live objects: finding an object by outer and name without walking them all, and
// adding or removing one at a cost that does not grow with its outer's or its name's count.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Strings/NameTypes.h"

class UClass;
class UObject;

namespace UE::Private
{
void HashObject(UObject* object);
void UnhashObject(UObject* object);
// Unhashes many objects at once (a collection's doomed), in the order of the tables rather than of
// the objects, so that a large batch walks the tables instead of jumping about them.
void UnhashObjects(const TArray<UObject*>& objects);
// Every live object of that name, any outer, the newest first.
void FindObjectsByName(FName name, TArray<UObject*>& out);
// The newest object of outer with that name (of class cls, when given) that is not being collected.
UObject* FindObjectWithOuterAndName(const UObject* outer, FName name, const UClass* cls, bool bExactClass);
// Direct inners of outer (objects whose outer is outer), in creation order.
void GetObjectsWithOuter(const UObject* outer, TArray<UObject*>& out, bool bIncludeNested = false);
}
